#include "bots/evaluate.h"

#include <algorithm>
#include <cstdlib>

namespace bots {

Features features(const Board& b, int wellColumn) {
  Features f;
  std::array<int, kCols> height{};
  for (int c = 0; c < kCols; ++c) height[c] = b.columnHeight(c);
  f.maxHeight = *std::max_element(height.begin(), height.end());
  for (int row = 0; row < kRows; ++row) {
    // The walls count as filled.
    bool prev = true;
    for (int c = 0; c < kCols; ++c) {
      bool cur = b.filled(row, c);
      f.rowTransitions += cur != prev;
      prev = cur;
    }
    f.rowTransitions += !prev;
  }
  for (int c = 0; c < kCols; ++c) {
    // The floor counts as filled; the space above the well does not count.
    bool prev = true;
    for (int row = 0; row < kRows; ++row) {
      bool cur = b.filled(row, c);
      f.columnTransitions += cur != prev;
      if (!cur && row < height[c]) ++f.holes;
      prev = cur;
    }
    f.aggregateHeight += height[c];
    if (c > 0) f.bumpiness += std::abs(height[c] - height[c - 1]);
    // Wells: empty cells whose two sides are filled, each counting its depth in the well.
    if (c == wellColumn) continue;
    int depth = 0;
    for (int row = kRows - 1; row >= 0; --row) {
      bool left = c == 0 || b.filled(row, c - 1);
      bool right = c == kCols - 1 || b.filled(row, c + 1);
      if (!b.filled(row, c) && left && right) {
        ++depth;
        f.wells += depth;
      } else {
        depth = 0;
      }
    }
  }
  return f;
}

namespace {

// Rows stacked full but for column c, from the top of that column upward: what one upright I in
// c would clear.
int readyRows(const Board& b, int c) {
  int n = 0;
  for (int row = b.columnHeight(c); row < kRows; ++row) {
    bool others = true;
    for (int k = 0; k < kCols && others; ++k)
      if (k != c && !b.filled(row, k)) others = false;
    if (!others) break;
    ++n;
  }
  return n;
}

bool multiGoal(const Goal& g) {
  return !g.done && g.type >= 3 && g.type <= 5;
}

}  // namespace

double lockValue(const Piece& placed, const LockResult& r, const Goals& before, const Board& after,
                 const Weights& w) {
  int lo = kRows, hi = -1;
  for (auto [row, c] : cellsOf(placed)) {
    lo = std::min(lo, row);
    hi = std::max(hi, row);
  }
  double v = w.landingHeight * ((lo + hi) / 2.0 + 1) + w.rowsCleared * r.rows;
  if (r.won) return v + w.won;
  for (const Goal& g : before.slot) {
    if (g.done) continue;
    int t = g.type;
    if (t == 2) {
      v += w.goalRows * std::min(r.rows, g.count);
    } else if (t == 1) {
      v += w.goalScore * r.score / 100.0;
    } else if (multiGoal(g)) {
      int n = t - 1;
      v += w.goalPass * std::min(r.passesOf[n], g.count);
      // Smaller clears spend rows the goal wanted, while there is room to build.
      if (after.maxHeight() < 12) v -= w.goalWaste * (r.rows - n * r.passesOf[n]);
    } else if (int look = goalLook(t)) {
      v += w.goalCell * std::min(r.removed[look], g.count);
    }
  }
  return v;
}

namespace {

// The rows a multi-clear goal still wants at once (2..4), 0 when none waits.
int multiRows(const Goals& g) {
  int n = 0;
  for (const Goal& x : g.slot)
    if (multiGoal(x)) n = std::max(n, x.type - 1);
  return n;
}

}  // namespace

double boardValue(const Board& b, const Goals& remaining, const Weights& w) {
  // A stack into the spawn rows ends the game at the next piece, whatever it is.
  for (int c = 3; c <= 7; ++c)
    if (b.filled(kRows - 2, c) || b.filled(kRows - 1, c)) return w.lost;
  // For a triple or quadruple the well keeps one column open: the lowest, an edge when equal.
  int n = multiRows(remaining), wellCol = -1;
  if (n >= 3) {
    int best = kRows + 1;
    for (int c : {kCols - 1, 0, kCols - 2, 1, 8, 2, 7, 3, 6, 4, 5})
      if (b.columnHeight(c) < best) best = b.columnHeight(c), wellCol = c;
  }
  Features f = features(b, wellCol);
  double v = w.rowTransitions * f.rowTransitions + w.columnTransitions * f.columnTransitions +
             w.holes * f.holes + w.wells * f.wells + w.aggregateHeight * f.aggregateHeight +
             w.bumpiness * f.bumpiness;
  if (f.maxHeight > w.safeHeight) {
    double over = f.maxHeight - w.safeHeight;
    v += w.danger * over * over;
  }
  if (n >= 2) {
    int ready = 0;
    if (wellCol >= 0) {
      ready = readyRows(b, wellCol);
    } else {
      for (int c = 0; c < kCols; ++c) ready = std::max(ready, readyRows(b, c));
    }
    v += w.goalReady * std::min(ready, n) + (ready >= n ? w.goalArmed : 0);
  }
  for (const Goal& g : remaining.slot) {
    if (g.done || multiGoal(g)) continue;
    if (int look = goalLook(g.type)) {
      // Rows that hold counted cells are better the fuller they are.
      int gaps = 0;
      for (int row = 0; row < kRows; ++row) {
        bool has = false;
        int empty = 0;
        for (int c = 0; c < kCols; ++c) {
          has = has || (b.filled(row, c) && b.at(row, c).look == look);
          empty += !b.filled(row, c);
        }
        if (has) gaps += empty;
      }
      v -= w.goalCellRow * gaps;
    }
  }
  return v;
}

}  // namespace bots
