#pragma once
// The bot opponent as a process of its own: quarrow-bot, beside this program, against the game's
// embedded server. One at most; ended by its pid when the game ends.
#include <string>

namespace platform {

// Makes the game start a bot (strength 1..5, its account kept under dataDir/bot) the first time a
// battle is asked for on its own server. `speed` is the bot's game seconds a real second (1 in the
// window; the harness plays faster for soaks).
void installBotLauncher(const std::string& dataDir, int strength, double speed = 1);
// Ends the bot started, if any (the game is quitting).
void stopBotOpponent();

}  // namespace platform
