/*
 * Changes a board in place for the rising row and the added cell, and counts down to such events.
 */
#include "core/rules/board_events.h"

namespace rules {

void lineUp(Board& b, int gap) {
  // Going from the top down moves each cell once; bottom up, a cell would be carried on with every
  // pass.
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
  // The cell is placed first so that rowFull can judge the finished row, then taken back if it
  // completes it.
  if (b.rowFull(t)) {
    b.at(t, c) = {};
    return false;
  }
  return true;
}

// With every 3 and count 4, the calls leave 3, 2, then 1; the third returns true and sets 4 again.
bool eventDue(int& count, int every) {
  if (count <= 1 || --count != 1) return false;
  count = every + 1;
  return true;
}

}  // namespace rules
