#pragma once
// The room's events as the game is told them, one record each: a recorder keeps them with their
// frames, and a replay's room hands them to the battle again at the same frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/room_service.h"

struct RoomRecord {
  enum Kind : uint8_t {
    Progress,
    Connected,
    PeersConnected,
    ParticipantLeft,
    PeersDisconnected,
    LeftRoom,
    Message
  };
  Kind kind = Message;
  float progress = 0;
  bool flag = false;  // connected: success; message: reliable
  std::vector<std::string> ids;
  std::string text;  // a participant's display name, or a message's sender
  std::vector<uint8_t> data;
};

// Where the tapped room's events go (none: nowhere).
class RoomTapSink {
 public:
  virtual ~RoomTapSink() = default;
  virtual void roomEvent(const RoomRecord& r) = 0;
};
void setRoomTapSink(RoomTapSink* sink);

// The room the hub hands out: `inner` itself, its every event also told to the sink.
// Only while a sink is set (a run that records); else `inner` as it is.
std::unique_ptr<RoomService> tapRooms(std::unique_ptr<RoomService> inner);
// The room under a tap (a test's scripted room).
RoomService* untappedRoom(RoomService* r);

// A replay's room: it keeps the battle's listener and sends nothing; play() hands it one recorded
// event. The newest one made is active().
class PlaybackRoom : public RoomService {
 public:
  PlaybackRoom();
  ~PlaybackRoom() override;
  static PlaybackRoom* active();
  void createQuickGame(const ServiceCall&, int, int, int, RoomEvents events) override {
    events_ = std::move(events);
  }
  void sendReliableToAll(const ServiceCall&, const std::vector<uint8_t>&) override {}
  void leaveRoom(const ServiceCall&) override {}
  void showWaitingRoom(const ServiceCall&) override {}
  void play(const RoomRecord& r);

 private:
  RoomEvents events_;
};

// Hands a record to a listener, as the room would have.
void deliverRoomRecord(const RoomEvents& to, const RoomRecord& r);
