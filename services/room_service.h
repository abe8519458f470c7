#pragma once
// The games service's real-time rooms as the battle sees them: a quick match for one opponent, the
// room's events, and reliable sends of bytes to the other participant. Every event comes on the game's
// main thread, at once or frames later; callers never wait for one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"
#include "services/service_call.h"

// What the room tells its listener. An empty function is not called.
struct RoomEvents {
  std::function<void(float progress)> setupProgress;
  std::function<void(bool success)> connected;
  std::function<void(const std::vector<std::string>& participantIds)> peersConnected;
  std::function<void(const std::string& displayName)> participantLeft;
  std::function<void(const std::vector<std::string>& participantIds)> peersDisconnected;
  std::function<void()> leftRoom;
  std::function<void(bool reliable, const std::string& senderId, const std::vector<uint8_t>& data)> message;
};

// Hands a room event to game code as engine callbacks are: a fault is logged, never thrown further.
// A copy of the listener's function is called, so that a listener that leaves the room from inside
// its own event does not destroy the function while it runs.
template <class Fn, class... A>
void deliverRoomEvent(const char* what, const Fn& fn, A&&... args) {
  if (!fn) return;
  Fn f = fn;
  auto run = [&] { f(std::forward<A>(args)...); };
  if (eng::hasWorld())
    eng::world().guarded(what, run);
  else
    run();
}

class RoomService {
 public:
  virtual ~RoomService() = default;
  // False for the stand-in of a service this build has none of: its buttons say "coming soon".
  virtual bool available() const { return true; }
  // Asks for a quick match; the events of the room it builds go to `events` until it is left or a
  // new match is asked for.
  virtual void createQuickGame(const ServiceCall& c, int minOpponents, int maxOpponents, int variant,
                               RoomEvents events) = 0;
  // Sends to every other participant of the room; nothing when not in one.
  virtual void sendReliableToAll(const ServiceCall& c, const std::vector<uint8_t>& data) = 0;
  virtual void leaveRoom(const ServiceCall& c) = 0;
  // The service's own waiting-room screen for the room being built.
  virtual void showWaitingRoom(const ServiceCall& c) = 0;
};
