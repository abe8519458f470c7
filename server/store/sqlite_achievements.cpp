/*
 * Stores a player's progress on an achievement as a step count and an unlock time, where time 0
 * means still locked. An advance reads the stored state, has advanceAchievement work out the new
 * one, and writes the row back whole.
 */
#include <ctime>

#include "server/store/sqlite_stores.h"

namespace qsrv {

AchievementState SqliteAchievements::stateOf(int64_t player, const std::string& id) {
  Statement& q = db_.prepare("SELECT steps, unlocked_at FROM achievements WHERE player = ? AND id = ?");
  q.bind(1, player).bind(2, id);
  // Stays at its defaults when the player has no row yet.
  AchievementState st;
  if (q.step()) st = {static_cast<uint32_t>(q.integer(0)), q.integer(1)};
  q.reset();
  return st;
}

AchievementState SqliteAchievements::advance(int64_t player, const AchievementDef& d, uint64_t addSteps,
                                             bool unlock, bool& unlockedNow) {
  AchievementState st = stateOf(player, d.id);
  unlockedNow = false;
  // Once unlocked, the row is not written again and unlockedNow stays false.
  if (st.unlockedAt != 0) return st;
  unlockedNow = advanceAchievement(d, st, uint64_t(st.steps) + addSteps, unlock, std::time(nullptr));
  db_.prepare("INSERT OR REPLACE INTO achievements(player, id, steps, unlocked_at) VALUES(?, ?, ?, ?)")
      .bind(1, player)
      .bind(2, d.id)
      .bind(3, st.steps)
      .bind(4, st.unlockedAt)
      .run();
  return st;
}

std::vector<AchievementState> SqliteAchievements::states(int64_t player,
                                                         const std::vector<AchievementDef>& defs) {
  std::vector<AchievementState> out;
  out.reserve(defs.size());
  // One lookup per definition keeps the answer in the order of defs.
  for (const auto& d : defs) out.push_back(stateOf(player, d.id));
  return out;
}

}  // namespace qsrv
