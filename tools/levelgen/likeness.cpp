#include "tools/levelgen/likeness.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace levelgen {

namespace {

using Rows = std::array<uint32_t, kRows>;

Rows occupancy(const Layout& l, bool mirrored) {
  Rows out{};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (l.code[r][c]) out[r] |= 1u << (mirrored ? kCols - 1 - c : c);
  return out;
}

// Row r of a moved `dc` columns right and `dr` rows up; cells moved off the well are kept on a
// wider board, so a shift never hides cells.
uint64_t moved(const Rows& a, int r, int dr, int dc) {
  int from = r - dr;
  if (from < 0 || from >= kRows) return 0;
  return static_cast<uint64_t>(a[from]) << (dc + 8);
}

}  // namespace

int shapeDistance(const Layout& a, const Layout& b) {
  Rows ra = occupancy(a, false);
  int best = kRows * kCols * 2;
  for (bool mirrored : {false, true}) {
    Rows rb = occupancy(b, mirrored);
    for (int dr = -2; dr <= 2; ++dr)
      for (int dc = -3; dc <= 3; ++dc) {
        int d = 0;
        for (int r = -2; r < kRows + 2 && d < best; ++r) {
          uint64_t x = r >= 0 && r < kRows ? static_cast<uint64_t>(ra[r]) << 8 : 0;
          d += std::popcount(x ^ moved(rb, r, dr, dc));
        }
        best = std::min(best, d);
      }
  }
  return best;
}

bool shaftBlock(const Layout& l) {
  uint32_t gaps = 0;
  int rows = 0;
  for (int r = 0; r < kRows; ++r) {
    uint32_t row = 0;
    for (int c = 0; c < kCols; ++c)
      if (l.code[r][c]) row |= 1u << c;
    if (!row) {
      // Nothing may stand above the block.
      for (int q = r + 1; q < kRows; ++q)
        for (int c = 0; c < kCols; ++c)
          if (l.code[q][c]) return false;
      break;
    }
    uint32_t empty = ~row & ((1u << kCols) - 1);
    if (rows == 0) gaps = empty;
    if (empty != gaps) return false;
    ++rows;
  }
  int width = std::popcount(gaps);
  // One or two side by side.
  return rows >= 2 && width >= 1 && width <= 2 && (width == 1 || (gaps & (gaps >> 1)));
}

}  // namespace levelgen
