#pragma once
// The real-time room over the games server's connection: quick match, the room's notices turned into
// the room events on the main thread, reliable in-order sends, and a heartbeat every second while in
// a room (sent by the connection's own thread, so a busy frame never costs the room).
#include <memory>
#include <string>

#include "services/net/games_connection.h"

#include "services/room_service.h"

class NetworkGames;

class NetworkRoom : public RoomService {
 public:
  explicit NetworkRoom(NetworkGames& games);
  ~NetworkRoom() override;

  void createQuickGame(const ServiceCall& c, int minOpponents, int maxOpponents, int variant,
                       RoomEvents events) override;
  void sendReliableToAll(const ServiceCall& c, const std::vector<uint8_t>& data) override;
  void leaveRoom(const ServiceCall& c) override;
  void showWaitingRoom(const ServiceCall& c) override;

  // Matched as a bot: a person is matched with it only after waiting for another person.
  bool asBot = false;
  bool inRoom() const { return inRoom_; }

 private:
  void listen();
  // The room's notices from this connection (the home one, or the room's node's).
  void listenOn(qnet::GamesConnection* c);
  void ask(int minOpponents, int maxOpponents, int variant);
  void closed();
  // "Room at NODE with TICKET": the room is on another node of the service; a connection there,
  // signed in to the same account, takes the seat.
  void goTo(const std::string& node, const std::string& ticket);
  void failed();
  // Where the room's messages go: the room's node's connection while there is one.
  qnet::GamesConnection* roomConnection();

  NetworkGames& games_;
  RoomEvents events_;
  bool matching_ = false;
  bool inRoom_ = false;
  bool listening_ = false;
  std::unique_ptr<qnet::GamesConnection> there_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
