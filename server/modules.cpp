// Every module of the games service. A new module (the battle's rooms) adds its install call here;
// its message types go into their own range (see docs/PROTOCOL.md).
#include "server/games/modules.h"
#include "server/core/server.h"
#include "server/rooms/rooms.h"

namespace qsrv {

void installModules(Server& s) {
  installAccounts(s);
  installLeaderboards(s);
  installAchievements(s);
  installSavedGames(s);
  RoomLimits rooms;
  rooms.botWait = std::chrono::milliseconds(static_cast<long long>(s.config().botWaitSeconds * 1000));
  rooms.messagesPerSecond = s.config().roomMessagesPerSecond;
  rooms.messageBurst = 3 * rooms.messagesPerSecond;
  installRooms(s, rooms);
}

}  // namespace qsrv
