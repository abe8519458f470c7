/*
 * Keeps counters in range when they are added to and when they are read, where a bad stored value
 * is replaced without being written back.
 */
#include "state/counter.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

int addToCounter(int& counter, long long amount) {
  // Widened before adding: INT_MAX + 1 would overflow an int, but here it clamps to kCounterMax.
  long long v = static_cast<long long>(counter) + amount;
  counter = static_cast<int>(std::clamp<long long>(v, 0, kCounterMax));
  return counter;
}

int readCounter(const std::string& key, int lowest) {
  int v = eng::prefs().GetInt(key);
  if (v >= lowest) return v;
  eng::Warn("preferences: stored " + key + " " + std::to_string(v) + " is below " + std::to_string(lowest) +
            "; read as " + std::to_string(lowest));
  return lowest;
}
