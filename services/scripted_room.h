#pragma once
// The real-time room of scripted runs: every request is recorded (a match asked for, a room left, the
// waiting room shown as {"service": …} events; every message sent as {"room_send": text}), and the
// room's answers come from the harness's `room` commands.
#include <string>

#include "services/room_service.h"

class ScriptedRoom : public RoomService {
 public:
  void createQuickGame(const ServiceCall& c, int minOpponents, int maxOpponents, int variant,
                       RoomEvents events) override;
  void sendReliableToAll(const ServiceCall& c, const std::vector<uint8_t>& data) override;
  void leaveRoom(const ServiceCall& c) override;
  void showWaitingRoom(const ServiceCall& c) override;

  // The harness's answers; each returns an empty text, or why it cannot be given now.
  std::string answerConnected(bool ok);
  std::string answerMessage(const std::string& bytes);
  std::string answerParticipantLeft(const std::string& displayName);
  std::string answerPeersDisconnected();

  bool matching = false;  // a match was asked for and its room not left
  bool inRoom = false;    // the room has connected and not been left

 private:
  RoomEvents events_;
};
