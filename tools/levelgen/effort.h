#pragma once
// Each level's effort as the generator measures it, and the fitting of its goals and board events
// to the effort its place on the curve asks for. The measure is the bot without look-ahead on the
// rules model (no timing), three seeds: the median pieces, the runs won and the highest stack.
#include "bots/planner.h"
#include "tools/levelgen/design.h"

namespace levelgen {

struct Effort {
  int pieces = 0;  // median of the three runs (a lost run counts as the most it was allowed)
  int wins = 0;    // of three
  int height = 0;  // median of the highest stack of each run
  // Every run won.
  bool safe() const;
};

Effort measureEffort(const LevelSpec& s, int target);
// The same runs by the bot with look-ahead (the one levelcheck plays the game with), and by any
// strength.
Effort measureAhead(const LevelSpec& s, int target);
Effort measureWith(const LevelSpec& s, int target, const bots::Strength& strength);

// The most of a multi-clear goal a level asks for at level n (the cap grows with the pack).
int multiClearCap(int type, int n);

// Scales the goal counts and the board events' periods until the measured effort lies within
// -15% .. +18% of `target` with all three runs won (or the goals can go no further, after a
// too-hard multi-clear goal has been eased), with every board event firing at least four times in
// the median run. `keepEvents` keeps an event that the effort is too short for
// (the level that introduces it takes longer instead); `mayAddGoal` lets a level whose goals are
// at their most take a row goal beside them; `keepGoals` keeps the goal types (the level that
// introduces them).
Effort fitEffort(LevelSpec& s, int target, bool keepEvents, bool mayAddGoal, bool keepGoals);

}  // namespace levelgen
