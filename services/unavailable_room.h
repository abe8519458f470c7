#pragma once
// The room of a game with no games server: every match fails to connect at once, and nothing is sent.
#include "services/room_service.h"

class UnavailableRooms : public RoomService {
 public:
  bool available() const override { return false; }
  void createQuickGame(const ServiceCall&, int, int, int, RoomEvents events) override {
    if (events.connected) events.connected(false);
  }
  void sendReliableToAll(const ServiceCall&, const std::vector<uint8_t>&) override {}
  void leaveRoom(const ServiceCall&) override {}
  void showWaitingRoom(const ServiceCall&) override {}
};
