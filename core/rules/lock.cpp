#include "core/rules/lock.h"

#include <algorithm>

#include "core/rules/clears.h"
#include "core/rules/scoring.h"

namespace rules {

std::optional<int> settleCell(Board& b, int x, int y, int down, bool isRemove) {
  Cell& cell = b.at(x, y);
  auto remove = [&]() -> std::optional<int> {
    int look = cell.look;
    cell = {};
    return look;
  };
  if (down == 0) {
    if (cell.locks == 0) return remove();
    --cell.locks;
    return std::nullopt;
  }
  if (isRemove) {
    if (cell.locks == 0) return remove();
    --cell.locks;
  }
  if (!cell.filled()) return std::nullopt;
  int a = x - down;
  if (b.filled(a, y)) {
    if (down == 1) return std::nullopt;
    int to = -1;
    for (int k = down - 1; k >= 1; --k)
      if (!b.filled(x - k, y)) {
        to = x - k;
        break;
      }
    if (to < 0) return std::nullopt;
    a = to;
  }
  // A cell that settles keeps its look as its value (the level's grid holds looks after a clear).
  Cell moved = cell;
  if (moved.look > 0) moved.value = moved.look;
  b.at(a, y) = moved;
  cell = {};
  return std::nullopt;
}

namespace {

struct Pass {
  Board& b;
  LockResult& out;
  Goals* goals;

  void settle(int x, int y, int down, bool isRemove) {
    if (std::optional<int> look = settleCell(b, x, y, down, isRemove)) {
      if (*look >= 0 && *look < 10) ++out.removed[*look];
      if (goals) goals->block(*look);
    }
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
    int n = clearFullRows(b, &out.removed);
    if (goals)
      for (int look = 0; look < 10; ++look)
        for (int k = 0; k < out.removed[look]; ++k) goals->block(look);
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
    out.score += static_cast<int>(clearPoints(n, static_cast<long long>(n) * rowPoints(kLevelScore, 0)));
    if (goals) goals->line(n);
  }
};

}  // namespace

LockResult lock(Board& b, const Piece& p, Mode mode, Goals* goals, int* score) {
  LockResult out;
  place(b, p);
  Pass pass{b, out, goals};
  if (mode != Mode::Level) {
    pass.wholeRows();
    // The bot's model knows no level: the rows' points at level 0.
    out.score = static_cast<int>(
        clearPoints(out.rows, static_cast<long long>(out.rows) * rowPoints(kClassicScore, 0)));
    if (score) *score += out.score;
    return out;
  }
  int base = score ? *score : 0;
  for (;;) {
    // Every pass scores its 8 points, the one that finds nothing too.
    out.score += piecePoints(kLevelScore, 0);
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

}  // namespace rules
