// levelsim: plays every level of the design on the bot's model of the well, without the game's
// timing: a quick estimate of how hard each level is, for tuning the design. The real check is
// the level validator, which plays the game itself.
//   levelsim [FROM [TO [SEEDS [PNG]]]]   (PNG: draws the curve with the model's runs)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bots/model/lock.h"
#include "bots/planner.h"
#include "tools/levelcheck/report.h"
#include "tools/levelgen/checks.h"
#include "tools/levelgen/design.h"
#include "tools/levelgen/rng.h"

namespace {

struct Outcome {
  bool won = false;
  int pieces = 0;
};

// Plays one game and returns how it ended. Pieces, rotations and the numbers passed to lineUp and
// addCell all come from one generator, so the same level and seed give the same draws, and an
// added or reordered draw shifts those after it. A blocked spawn, no plan found or 3000 pieces
// without a win all count as not won.
Outcome play(const levelgen::LevelSpec& s, uint64_t seed) {
  levelgen::Rng rng(seed);
  bots::Board b = levelgen::boardOf(s.layout, false);
  bots::Goals g;
  g.start(s.goal[0].type, s.goal[0].count, s.goal[1].type, s.goal[1].count);
  int score = 0, last = 0;
  auto draw = [&] {
    // Redraws until the kind differs from the previous one, so no kind comes twice running; last
    // starts at 0, outside 1..7, so the first piece is unrestricted.
    int k;
    do k = 1 + rng.below(7);
    while (k == last);
    last = k;
    return bots::NextPiece{k, rng.below(4)};
  };
  // Both counters start one above their interval and fire on reaching 2: with lineUp 3, up goes 4,
  // 3, 2 and fires after the third piece, then restarts at 4. Zero turns the feature off.
  int up = s.lineUp > 0 ? s.lineUp + 1 : 0, create = s.makeBlock > 0 ? s.makeBlock + 1 : 0;
  bots::Planner planner;
  bots::Strength st;
  bots::Weights w;
  bots::NextPiece cur = draw(), next = draw();
  Outcome o;
  while (o.pieces < 3000) {
    if (bots::spawnBlocked(b, cur.kind, cur.rot)) return o;
    bots::Plan plan =
        planner.choose(b, bots::spawnOf(cur.kind, cur.rot), next, g, score, bots::Rules::Level, st, w);
    if (!plan.found) return o;
    ++o.pieces;
    if (bots::lock(b, plan.target, bots::Rules::Level, &g, &score).won) {
      o.won = true;
      return o;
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
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--sheet") {
    // levelsim --sheet FROM TO PNG [STEP]: the layouts of those levels (every STEP-th) on one picture.
    std::vector<levelcheck::LayoutPicture> pics;
    for (const auto& s : levelgen::designLevels()) {
      int step = argc > 5 ? std::atoi(argv[5]) : 1;
      // STEP keeps multiples of itself and does not count from FROM: 5 to 30 by 10 gives 10, 20
      // and 30.
      if (s.number < std::atoi(argv[2]) || s.number > std::atoi(argv[3]) || s.number % step) continue;
      levelcheck::LayoutPicture p;
      p.level = s.number;
      for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 11; ++c) p.code[r][c] = s.layout.code[r][c];
      p.caption = s.motif;
      pics.push_back(p);
    }
    return levelcheck::drawLayouts(pics, argc > 4 ? argv[4] : "layouts.png") ? 0 : 1;
  }
  int from = argc > 1 ? std::atoi(argv[1]) : 1, to = argc > 2 ? std::atoi(argv[2]) : levelgen::kLevels;
  int seeds = argc > 3 ? std::atoi(argv[3]) : 3;
  auto levels = levelgen::designLevels();
  // Sized in full before the threads start, so each thread writes its own slots without a lock.
  std::vector<std::vector<Outcome>> out(levels.size(), std::vector<Outcome>(static_cast<size_t>(seeds)));
  std::atomic<int> nextJob{from - 1};
  std::vector<std::thread> pool;
  for (int t = 0; t < 6; ++t)
    pool.emplace_back([&] {
      // The counter hands out zero-based indices and TO is included: 10 to 12 gives 9, 10 and 11.
      // Seeds depend on the index, not the thread: index 9 uses 9001, 9002, 9003.
      for (int i; (i = nextJob++) < to;)
        for (int sd = 0; sd < seeds; ++sd)
          out[i][sd] = play(levels[i], 1000u * static_cast<uint64_t>(i) + sd + 1);
    });
  for (auto& t : pool) t.join();
  int fails = 0;
  for (int i = from - 1; i < to; ++i) {
    int wins = 0, pieces = 0;
    for (auto& o : out[i]) wins += o.won, pieces += o.pieces;
    const auto& s = levels[i];
    // Fewer than two wins in three, in whole numbers: 2 of 3 gives 6 < 6 and passes, 3 of 5 gives
    // 9 < 10 and is marked.
    bool bad = wins * 3 < seeds * 2;
    fails += bad;
    std::printf("%4d %4d %d/%d %5d %-12s %2d_%-5d %2d_%-5d L%-2d B%-2d%s\n", s.number, s.difficulty, wins,
                seeds, pieces / seeds, s.motif.c_str(), s.goal[0].type, s.goal[0].count, s.goal[1].type,
                s.goal[1].count, s.lineUp, s.makeBlock, bad ? "  <-- hard" : "");
  }
  std::printf("levels below 2 of 3: %d\n", fails);
  if (argc > 4) {
    std::vector<levelcheck::LevelResult> rs;
    for (int i = from - 1; i < to; ++i) {
      levelcheck::LevelResult r;
      r.level = levels[i].number;
      r.difficulty = levels[i].difficulty;
      for (auto& o : out[i]) r.runs.push_back({o.won, o.pieces, 0, ""});
      rs.push_back(r);
    }
    levelcheck::drawCurve(rs, argv[4]);
  }
  return 0;
}
