#include "core/rules/bomb_row.h"

namespace rules {

bool pushBombRow(Board& b, const std::vector<int>& filled, TopRow top,
                 const std::function<void(const Board&)>& beforeRow) {
  bool overflow = false;
  for (int r = kRows - 1; r >= 0; --r) {
    if (beforeRow) beforeRow(b);
    for (int c = 0; c < kCols; ++c) {
      Cell& from = b.at(r, c);
      if (from.value == 0) continue;
      if (r + 1 < kRows) {
        // The cell it lands on was emptied when its own square moved, or was empty.
        Cell& to = b.at(r + 1, c);
        to.value = 1;
        to.look = from.look;
        from = {};
      } else {
        overflow = true;
        if (top == TopRow::Drops) from = {};
      }
    }
  }
  for (int c : filled)
    if (c >= 0 && c < kCols) {
      Cell& cell = b.at(0, c);
      cell.value = 1;
      cell.look = 9;
    }
  return overflow;
}

}  // namespace rules
