/*
 * Plays one level by repeating plan, lock, win check and board events until a win, a blocked
 * spawn, no plan or the piece limit. One seeded generator feeds pieces and event columns alike, so
 * reordering its calls changes every measured run.
 */
#include "tools/levelgen/model_play.h"

#include "bots/rules_model.h"
#include "tools/levelgen/checks.h"
#include "tools/levelgen/rng.h"

namespace levelgen {

ModelRun playModel(const LevelSpec& s, uint64_t seed, const bots::Strength& strength, int maxPieces) {
  Rng rng(seed);
  bots::Board b = boardOf(s.layout, false);
  bots::Goals g;
  g.start(s.goal[0].type, s.goal[0].count, s.goal[1].type, s.goal[1].count);
  int score = 0, last = 0;
  // The game's draw: a kind never the same as the one before, any rotation.
  auto draw = [&] {
    int k;
    do k = 1 + rng.below(7);
    while (k == last);
    last = k;
    return bots::NextPiece{k, rng.below(4)};
  };
  // Counting from period + 1 and firing at 2 gives one event per period: lineUp 4 runs 5, 4, 3, 2
  // and fires on the fourth lock. Zero stays off.
  int up = s.lineUp > 0 ? s.lineUp + 1 : 0, create = s.makeBlock > 0 ? s.makeBlock + 1 : 0;
  bots::Planner planner;
  bots::NextPiece cur = draw(), next = draw();
  ModelRun run;
  while (run.pieces < maxPieces) {
    if (bots::spawnBlocked(b, cur.kind, cur.rot)) {
      run.why = "topped out";
      return run;
    }
    bots::Plan plan = planner.choose(b, bots::spawnOf(cur.kind, cur.rot), next, g, score, bots::Rules::Level,
                                     strength, bots::Weights{});
    if (!plan.found) {
      run.why = "no lock";
      return run;
    }
    ++run.pieces;
    bool won = bots::lock(b, plan.target, bots::Rules::Level, &g, &score).won;
    // Starts at the old peak, so height never falls.
    for (int r = run.height; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (b.filled(r, c)) run.height = r + 1;
    if (won) {
      run.won = true;
      return run;
    }
    if (up > 0 && up-- == 2) {
      bots::lineUp(b, rng.below(11));
      up = s.lineUp + 1;
    }
    if (create > 1 && create-- == 2) {
      create = s.makeBlock + 1;
      bots::addCell(b, rng.below(11));
    }
    cur = next;
    next = draw();
  }
  // Only this exit leaves pieces equal to maxPieces without a win, which measureWith reads as
  // slow, not lost.
  run.why = "out of pieces";
  return run;
}

}  // namespace levelgen
