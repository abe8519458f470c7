/*
 * Keeps one process-wide bot launcher, empty until set, for callers to fetch.
 */
#include "services/bot_opponent.h"

namespace {
BotLauncher& launcher() {
  static BotLauncher f;
  return f;
}
}  // namespace

void setBotLauncher(BotLauncher f) {
  launcher() = std::move(f);
}

const BotLauncher& botLauncher() {
  return launcher();
}
