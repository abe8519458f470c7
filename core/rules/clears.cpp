/*
 * Takes rows out of a board by copying each row above one place down and emptying the top.
 */
#include "core/rules/clears.h"

namespace rules {

void removeRow(Board& b, int r) {
  if (r < 0 || r >= kRows) return;
  for (int k = r; k + 1 < kRows; ++k) b.cells[k] = b.cells[k + 1];
  b.cells[kRows - 1] = {};
}

int clearFullRows(Board& b, std::array<int, 10>* removed) {
  int n = 0;
  for (int r = 0; r < kRows;) {
    if (!b.rowFull(r)) {
      ++r;
      continue;
    }
    if (removed)
      for (const Cell& c : b.cells[r])
        if (c.look >= 0 && c.look < 10) ++(*removed)[c.look];
    // r stays put because the row above has just moved into it; with rows 0 and 1 full, both go at
    // r 0.
    removeRow(b, r);
    ++n;
  }
  return n;
}

}  // namespace rules
