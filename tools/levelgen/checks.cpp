#include "tools/levelgen/checks.h"

#include "bots/rules_model.h"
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

namespace {

// Cells to add to clear the `rows` fullest rows.
int fillFor(const Layout& l, int rows) {
  std::vector<int> empties;
  for (auto& row : l.code) {
    int e = 0;
    for (int v : row) e += v == 0;
    empties.push_back(e);
  }
  std::sort(empties.begin(), empties.end());
  int cells = 0;
  for (int i = 0; i < rows; ++i) cells += i < kRows ? empties[i] : kCols;
  return cells;
}

// Cells to add to clear rows holding `want` cells of a look, the richest rows first.
int fillForLook(const Layout& l, int look, int want) {
  std::vector<std::pair<int, int>> rows;  // (cells of the look, empties)
  for (auto& row : l.code) {
    int n = 0, e = 0;
    for (int v : row) n += v != 0 && v / 10 == look, e += v == 0;
    if (n > 0) rows.push_back({n, e});
  }
  std::sort(rows.begin(), rows.end(),
            [](auto& a, auto& b) { return a.first * (b.second + 1) > b.first * (a.second + 1); });
  int got = 0, cells = 0;
  for (auto [n, e] : rows) {
    if (got >= want) break;
    got += n;
    cells += e;
  }
  // The rest come with the pieces (colour goals) or the board events: a row for every few.
  if (got < want) cells += (want - got) * 3;
  return cells;
}

}  // namespace

int piecesAtLeast(const LevelSpec& s) {
  int most = 0;
  for (const GoalSpec& g : s.goal) {
    int cells = 0;
    if (g.type == 2) cells = fillFor(s.layout, g.count);
    if (g.type >= 3 && g.type <= 5) cells = fillFor(s.layout, g.count * (g.type - 1));
    if (g.type == 1) cells = g.count / 30;
    if (g.type == 8 || g.type == 18) cells = fillForLook(s.layout, 8, g.count);
    if (g.type == 19) cells = fillForLook(s.layout, 9, g.count);
    if (g.type >= 11 && g.type <= 17) cells = fillForLook(s.layout, g.type - 10, g.count);
    most = std::max(most, (cells + 3) / 4);
  }
  return most;
}

void lengthen(LevelSpec& s, int least, bool secondGoal) {
  for (int tries = 0; tries < 40 && piecesAtLeast(s) < least; ++tries) {
    bool raised = false;
    for (GoalSpec& g : s.goal) {
      if (g.type == 0 || g.type == 1) continue;
      // Big clears are few to a level: at most five doubles, three triples, two quadruples.
      int cap = g.type == 3 ? 5 : g.type == 4 ? 3 : g.type == 5 ? 2 : 1000;
      if (g.type == 8 || g.type == 19) cap = cellsAvailable(s, g.type);
      if (g.count < cap) ++g.count, raised = true;
    }
    // Goals that ask for all they can get a row goal beside them.
    if (!raised && secondGoal && s.goal[1].type == 0) s.goal[1] = {2, 4}, raised = true;
    if (!raised) break;
  }
}

}  // namespace levelgen
