#include "tools/levelcheck/runs.h"

namespace levelcheck {

// The level mode is not on this build yet; the runs say so and fail.
Run playInGame(int, uint64_t) {
  Run r;
  r.why = "the level mode is not built";
  return r;
}

}  // namespace levelcheck
