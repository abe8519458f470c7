#pragma once
// The battle's real-time rooms on the games server (message types 0x05xx and 0x06xx).
#include <chrono>

namespace qsrv {

class Server;

struct RoomLimits {
  // A player waits this long for a person before a bot may be the opponent.
  std::chrono::milliseconds botWait{8000};
  // A seat in a room not heard for this long is a dead connection.
  std::chrono::milliseconds silence{3000};
  std::chrono::milliseconds sweep{250};
  // Room messages a connection may send: a game sends a few a second.
  double messagesPerSecond = 30;
  double messageBurst = 90;
  // Queue entries and rooms one account may hold at once (from several devices); never two with itself.
  int seatsPerAccount = 2;
};

void installRooms(Server& server, RoomLimits limits = {});

}  // namespace qsrv
