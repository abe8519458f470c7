/*
 * Measures and edits a canvas of roles, then turns it into the numeric codes of a layout. Row 0 is
 * the bottom. Edits must come before painting, which makes a separate copy that later canvas
 * changes don't reach.
 */
#include "tools/levelgen/layout.h"

#include <algorithm>

namespace levelgen {

int Canvas::height() const {
  for (int r = kRows - 1; r >= 0; --r)
    for (int c = 0; c < kCols; ++c)
      if (role[r][c] != Empty) return r + 1;
  return 0;
}

int Canvas::count(Role x) const {
  int n = 0;
  for (auto& row : role)
    for (uint8_t v : row) n += v == x;
  return n;
}

int Canvas::cells() const {
  int n = 0;
  for (auto& row : role)
    for (uint8_t v : row) n += v != Empty;
  return n;
}

int Canvas::rowCount(int r) const {
  int n = 0;
  for (uint8_t v : role[r]) n += v != Empty;
  return n;
}

void Canvas::mirror() {
  for (int r = 0; r < kRows; ++r) {
    std::reverse(role[r].begin(), role[r].end());
    // Chains are flipped too, so each stays on its own cell.
    std::reverse(locks[r].begin(), locks[r].end());
  }
}

void Canvas::openFullRows(int preferCol) {
  // Every full row loses the same clamped column, so neighbouring full rows share one open shaft.
  for (int r = 0; r < kRows; ++r)
    if (rowCount(r) == kCols) clear(r, std::clamp(preferCol, 0, kCols - 1));
}

int Layout::count(int look) const {
  int n = 0;
  for (auto& row : code)
    for (int v : row) n += v != 0 && v / 10 == look;
  // Dividing drops the chain digit: 52 counts as look 5.
  return n;
}

Layout paint(const Canvas& k, const Palette& p) {
  Layout out;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      int look = 0;
      switch (k.role[r][c]) {
        case A:
          look = p.a;
          break;
        case B:
          look = p.b;
          break;
        case C:
          look = p.c;
          break;
        case Grey:
          look = 9;
          break;
        case Gold:
          look = 8;
          break;
        default:
          break;
      }
      // Gold with one chain gives 81; an empty cell gives 0 whatever its locks hold.
      out.code[r][c] = look ? look * 10 + std::min<int>(k.locks[r][c], 2) : 0;
    }
  return out;
}

}  // namespace levelgen
