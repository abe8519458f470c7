#include "state/pref_keys.h"

#include "state/counter.h"

const std::vector<eng::PrefKey>& prefKeys() {
  // Settings are 0 for on and 1 for off; counters never go below 0.
  static const std::vector<eng::PrefKey> keys = {
      {"snd", false, 0, 1},
      {"bgm", false, 0, 1},
      {"hand", false, 0, 1},
      {"star", false, 0, kCounterMax},
      {"level", false, 0, 120},
      {"levelCount", false, 0, kCounterMax},
      {"playTime", false, 0, kCounterMax},
      {"clearLevel", true},
      {"bestScore", false, 0, kCounterMax},
      {"bestScore_arcade", false, 0, kCounterMax},
      {"winCount", false, 0, kCounterMax},
      {"loseCount", false, 0, kCounterMax},
      {"pointCount", false, 0, kCounterMax},
      {"review", false, 0, 1},
      {"nextTime", false, 0, kCounterMax},
      {"loadGame", false, 0, 1},
      {"autoLogin", false, 0, 1},
      {"adGames", false, 0, kCounterMax},  // games finished before the house adverts' first interstitial
      {"keys", true},                      // the keys the player bound in the settings (a JSON object)
  };
  return keys;
}
