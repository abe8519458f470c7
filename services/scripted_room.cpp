/*
 * Keeps the state of one match and passes the harness's answers to the callbacks given with the
 * request. createQuickGame starts the matching, answerConnected puts the player in the room, and
 * messages or departures are accepted only from then until leaveRoom.
 */
#include "services/scripted_room.h"

#include "engine/world.h"
#include "services/scripted_services.h"

namespace {
const char* kOpponentId = "p_2";
}  // namespace

void ScriptedRoom::createQuickGame(const ServiceCall& c, int, int, int, RoomEvents events) {
  recordServiceCall(c);
  events_ = std::move(events);
  matching = true;
  inRoom = false;
  // As the service does, the building of a room reports its progress at once.
  deliverRoomEvent("room setup progress", events_.setupProgress, 20.0f);
}

void ScriptedRoom::sendReliableToAll(const ServiceCall&, const std::vector<uint8_t>& data) {
  if (!inRoom) return;
  // The bytes go into the event as text, unchanged; what is sent outside a room is dropped before
  // this.
  if (eng::hasWorld()) eng::world().event({{"room_send", std::string(data.begin(), data.end())}});
}

void ScriptedRoom::leaveRoom(const ServiceCall& c) {
  recordServiceCall(c);
  bool was = matching;
  matching = inRoom = false;
  // The callbacks are taken out before leftRoom is told, so a new match asked for from inside it
  // keeps its own. Leaving with no match under way tells nobody.
  RoomEvents ev = std::move(events_);
  events_ = {};
  if (was) deliverRoomEvent("left room", ev.leftRoom);
}

void ScriptedRoom::showWaitingRoom(const ServiceCall& c) {
  recordServiceCall(c);
}

std::string ScriptedRoom::answerConnected(bool ok) {
  if (!matching) return "no match is being made";
  inRoom = ok;
  deliverRoomEvent("room connected", events_.connected, ok);
  // inRoom is tested again because the connected callback may have left the room already.
  if (ok && inRoom)
    deliverRoomEvent("peers connected", events_.peersConnected, std::vector<std::string>{kOpponentId});
  return "";
}

std::string ScriptedRoom::answerMessage(const std::string& bytes) {
  if (!inRoom) return "not in a room";
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  deliverRoomEvent("room message", events_.message, true, std::string(kOpponentId), data);
  return "";
}

std::string ScriptedRoom::answerParticipantLeft(const std::string& displayName) {
  if (!inRoom) return "not in a room";
  deliverRoomEvent("participant left", events_.participantLeft, displayName);
  return "";
}

std::string ScriptedRoom::answerPeersDisconnected() {
  if (!inRoom) return "not in a room";
  deliverRoomEvent("peers disconnected", events_.peersDisconnected, std::vector<std::string>{kOpponentId});
  return "";
}
