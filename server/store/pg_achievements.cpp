/*
 * Keeps each player's progress in one row per achievement. advance() makes sure the row exists,
 * locks it, lets advanceAchievement decide the new state and writes that back, all in one
 * transaction; states() only reads.
 */
#include <ctime>

#include "server/store/pg_stores.h"

namespace qsrv {

AchievementState PgAchievements::advance(int64_t player, const AchievementDef& d, uint64_t addSteps,
                                         bool unlock, bool& unlockedNow) {
  // Cleared first, so that the early return below reports no new unlock.
  unlockedNow = false;
  PgTransaction t(c_);
  // The row is locked for the step rule, so that two nodes adding steps at once add both.
  c_.exec(
      "INSERT INTO achievements(player, id, steps, unlocked_at) VALUES($1, $2, 0, 0) ON CONFLICT DO NOTHING",
      {PgParam::number(player), PgParam::text(d.id)});
  PgRows r = c_.exec("SELECT steps, unlocked_at FROM achievements WHERE player = $1 AND id = $2 FOR UPDATE",
                     {PgParam::number(player), PgParam::text(d.id)});
  AchievementState st{static_cast<uint32_t>(r.integer(0, 0)), r.integer(0, 1)};
  // Leaving without a commit rolls back, which loses nothing: an unlocked row existed already, so
  // the insert did nothing.
  if (st.unlockedAt != 0) return st;
  unlockedNow = advanceAchievement(d, st, uint64_t(st.steps) + addSteps, unlock, std::time(nullptr));
  c_.exec("UPDATE achievements SET steps = $3, unlocked_at = $4 WHERE player = $1 AND id = $2",
          {PgParam::number(player), PgParam::text(d.id), PgParam::number(st.steps),
           PgParam::number(st.unlockedAt)});
  t.commit();
  return st;
}

std::vector<AchievementState> PgAchievements::states(int64_t player,
                                                     const std::vector<AchievementDef>& defs) {
  PgRows r =
      c_.exec("SELECT id, steps, unlocked_at FROM achievements WHERE player = $1", {PgParam::number(player)});
  // The result follows the order of `defs`: with a row only for the second of three, out[1] is
  // filled and the others keep their defaults. Rows whose id is not in `defs` are skipped.
  std::vector<AchievementState> out(defs.size());
  for (int i = 0; i < r.size(); ++i) {
    std::string id = r.text(i, 0);
    for (size_t k = 0; k < defs.size(); ++k)
      if (defs[k].id == id) out[k] = {static_cast<uint32_t>(r.integer(i, 1)), r.integer(i, 2)};
  }
  return out;
}

}  // namespace qsrv
