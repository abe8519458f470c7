#pragma once
// The bot program's run: a headless game world on a games server, the battle scene, the bot at its
// controls, paced to real time (or a multiple of it).
#include <cstdint>
#include <string>

#include "bots/battle/battle_bot.h"

namespace bots {

struct BotRunOptions {
  std::string server;  // HOST:PORT
  std::string name = "Robo";
  std::string dataDir;  // empty: a new temporary folder, removed at the end
  uint64_t seed = 0;    // 0: from the clock
  double speed = 1;
  bool checkMirror = false;
  BattleBotOptions bot;
};

// 0 when the rounds asked for were played (or the bot was told to stop), 2 on a bad option, 1 when
// the games server could not be used.
int runBattleBot(const BotRunOptions& o);

}  // namespace bots
