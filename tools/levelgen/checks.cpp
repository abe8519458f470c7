#include "tools/levelgen/checks.h"

#include "bots/model/lock.h"
#include "bots/search.h"

#include <algorithm>

namespace levelgen {

bots::Board boardOf(const Layout& l, bool arcade) {
  bots::Board b;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      int v = l.code[r][c];
      if (v == 0) continue;
      b.at(r, c) = {1, static_cast<int8_t>(v / 10), static_cast<int8_t>(arcade ? 0 : v % 10)};
    }
  return b;
}

bool firstPieceWins(const LevelSpec& s) {
  bots::Board start = boardOf(s.layout, false);
  bots::Search search;
  for (int kind = 1; kind <= 7; ++kind)
    for (int rot = 0; rot < 4; ++rot) {
      if (bots::spawnBlocked(start, kind, rot)) continue;
      search.run(start, bots::spawnOf(kind, rot));
      for (const bots::Piece& p : search.locks()) {
        bots::Board b = start;
        bots::Goals g;
        g.start(s.goal[0].type, s.goal[0].count, s.goal[1].type, s.goal[1].count);
        int score = 0;
        if (bots::lock(b, p, bots::Rules::Level, &g, &score).won) return true;
      }
    }
  return false;
}

namespace {

// The most cells of its look a cell goal can ask for: gold comes only with the layout, grey also
// with rising rows and added cells.
int cellsAvailable(const LevelSpec& s, int type) {
  if (type == 8) return s.layout.count(8);
  return s.lineUp > 0 || s.makeBlock > 0 ? 1000 : s.layout.count(9);
}

}  // namespace

void fairGoals(LevelSpec& s) {
  for (int tries = 0; tries < 60 && firstPieceWins(s); ++tries) {
    bool raised = false;
    for (GoalSpec& g : s.goal) {
      if (g.type == 0 || g.type == 8 || g.type == 19) continue;
      g.count += g.type == 1 ? 500 : 1;
      raised = true;
    }
    if (raised) continue;
    // Only cell goals: ask for more of the cells there are, else add a row goal beside them.
    for (GoalSpec& g : s.goal)
      if ((g.type == 8 || g.type == 19) && g.count < cellsAvailable(s, g.type)) {
        g.count = std::min(cellsAvailable(s, g.type), g.count + 2);
        raised = true;
      }
    if (!raised && s.goal[1].type == 0) s.goal[1] = {2, 5};
  }
}

}  // namespace levelgen
