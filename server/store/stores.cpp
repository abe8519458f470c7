/*
 * Clamps achievement steps to the total and stamps the unlock time once; with a total of 5, 7
 * steps become 5.
 */
#include "server/store/stores.h"

#include <algorithm>

namespace qsrv {

bool advanceAchievement(const AchievementDef& d, AchievementState& st, uint64_t steps, bool unlock,
                        int64_t now) {
  if (st.unlockedAt != 0) return false;
  st.steps = static_cast<uint32_t>(std::min<uint64_t>(d.total, steps));
  if (unlock || (d.total > 0 && st.steps >= d.total)) {
    st.unlockedAt = now;
    return true;
  }
  return false;
}

}  // namespace qsrv
