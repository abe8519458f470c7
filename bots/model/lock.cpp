#include "bots/model/lock.h"

#include <algorithm>

namespace bots {

namespace {

struct Pass {
  Board& b;
  LockResult& out;
  Goals* goals;

  void remove(int r, int c) {
    Cell& cell = b.at(r, c);
    if (cell.look >= 0 && cell.look < 10) ++out.removed[cell.look];
    if (goals) goals->block(cell.look);
    cell = {};
  }

  // The settle rule for one cell of a pass, visited bottom up.
  void settle(int x, int y, int down, bool isRemove) {
    Cell& cell = b.at(x, y);
    if (down == 0) {
      // The lowest cleared row: chained cells lose a chain and stay, the others go.
      if (cell.locks > 0)
        --cell.locks;
      else
        remove(x, y);
      return;
    }
    if (isRemove) {
      if (cell.locks == 0) {
        remove(x, y);
        return;
      }
      --cell.locks;
    }
    if (!cell.filled()) return;
    int a = x - down;
    if (b.filled(a, y)) {
      if (down == 1) return;
      // The farthest free row between the cell and its target.
      int to = -1;
      for (int k = down - 1; k >= 1; --k)
        if (!b.filled(x - k, y)) {
          to = x - k;
          break;
        }
      if (to < 0) return;
      a = to;
    }
    Cell moved = cell;
    moved.value = moved.look;
    b.at(a, y) = moved;
    cell = {};
  }

  // One pass of the level mode: true when it cleared rows.
  bool levelPass() {
    std::array<bool, kRows> cleared{};
    int start = -1, n = 0;
    for (int r = 0; r < kRows; ++r)
      if (b.rowFull(r)) {
        cleared[r] = true;
        if (start < 0) start = r;
        ++n;
      }
    if (n == 0) return false;
    int down = 0;
    for (int x = start; x < kRows; ++x) {
      for (int y = 0; y < kCols; ++y) settle(x, y, down, cleared[x]);
      if (cleared[x]) ++down;
    }
    count(n);
    return true;
  }

  // The classic and arcade clear: full rows go whole and everything above falls a row for each.
  void wholeRows() {
    int n = 0;
    for (int r = 0; r < kRows;) {
      if (!b.rowFull(r)) {
        ++r;
        continue;
      }
      for (int c = 0; c < kCols; ++c) remove(r, c);
      for (int k = r; k + 1 < kRows; ++k) b.cells[k] = b.cells[k + 1];
      b.cells[kRows - 1] = {};
      ++n;
    }
    if (n > 0) {
      ++out.passes;
      out.rows += n;
      ++out.passesOf[std::min(n, 5)];
    }
  }

  void count(int n) {
    ++out.passes;
    out.rows += n;
    ++out.passesOf[std::min(n, 5)];
    out.score += n * 100 * n;
    if (goals) goals->line(n);
  }
};

}  // namespace

LockResult lock(Board& b, const Piece& p, Rules rules, Goals* goals, int* score) {
  LockResult out;
  place(b, p);
  Pass pass{b, out, goals};
  if (rules != Rules::Level) {
    pass.wholeRows();
    out.score = out.rows * 100 * out.rows;
    if (score) *score += out.score;
    return out;
  }
  int base = score ? *score : 0;
  for (;;) {
    // Every pass scores its 8 points, the one that finds nothing too.
    out.score += 8;
    bool clearedRows = pass.levelPass();
    if (goals) {
      goals->score(base + out.score);
      if (goals->done()) {
        out.won = true;
        break;
      }
    }
    if (!clearedRows) break;
  }
  if (score) *score = base + out.score;
  return out;
}

void lineUp(Board& b, int gap) {
  for (int r = kRows - 2; r >= 0; --r)
    for (int c = 0; c < kCols; ++c) {
      Cell& cell = b.at(r, c);
      if (!cell.filled()) continue;
      b.at(r + 1, c) = {1, cell.look, cell.locks};
      cell = {};
    }
  for (int c = 0; c < kCols; ++c)
    if (c != gap) b.at(0, c) = {1, 9, 0};
}

bool addCell(Board& b, int c) {
  if (c < 0 || c >= kCols) return false;
  int t = b.columnHeight(c);
  if (t >= kRows - 3) return false;
  b.at(t, c) = {1, 9, 0};
  if (b.rowFull(t)) {
    b.at(t, c) = {};
    return false;
  }
  return true;
}

}  // namespace bots
