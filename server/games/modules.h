#pragma once
// The modules of the games service. Each makes its tables and registers the message types it
// answers; server/modules.cpp installs them all.
namespace qsrv {

class Server;

void installAccounts(Server& server);
void installLeaderboards(Server& server);
void installAchievements(Server& server);
void installSavedGames(Server& server);

}  // namespace qsrv
