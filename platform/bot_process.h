#pragma once
// The bot opponent as a process of its own: quarrow-bot, beside this program, against the game's
// embedded server. One at most; ended by its pid when the game ends.
#include <string>

namespace platform {

// Makes the windowed game start a bot (strength 1..5, its account kept under dataDir/bot) the first
// time a battle is asked for on its own server.
void installBotLauncher(const std::string& dataDir, int strength);
// Ends the bot started, if any (the game is quitting).
void stopBotOpponent();

}  // namespace platform
