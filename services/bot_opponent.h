#pragma once
// The bot opponent of a game without a games server of its own choosing: when the player asks for a
// battle on the game's own (embedded) server, where nobody else is, a bot is started against it. How
// a bot is started is the machine's business (platform/bot_process); without one nothing is started.
#include <functional>
#include <string>

// Called with the server's HOST:PORT each time a match is asked for there; the launcher starts a bot
// once and keeps it for the game's life.
using BotLauncher = std::function<void(const std::string& address)>;
void setBotLauncher(BotLauncher f);
const BotLauncher& botLauncher();
