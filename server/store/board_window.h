#pragma once
// The arithmetic of a window of board rows, the same for every store.
#include <cstddef>
#include <vector>

#include "server/store/stores.h"

namespace qsrv {

// The first row of `count` rows around the row at `position` (0-based) on a board of `size` rows:
// the player in the middle where the board allows, shifted to stay full at either edge.
inline size_t windowStart(size_t position, size_t count, size_t size) {
  size_t from = position > (count - 1) / 2 ? position - (count - 1) / 2 : 0;
  size_t lastStart = size > count ? size - count : 0;
  return from < lastStart ? from : lastStart;
}

// Ranks for rows that start at place `from`, the first of them with `aboveFirst` better scores: equal
// scores share a rank (1, 2, 2, 4).
inline void rankRows(std::vector<ScoreRow>& rows, size_t from, size_t aboveFirst) {
  uint32_t rank = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == 0)
      rank = static_cast<uint32_t>(aboveFirst + 1);
    else if (rows[i].score != rows[i - 1].score)
      rank = static_cast<uint32_t>(from + i + 1);
    rows[i].rank = rank;
  }
}

}  // namespace qsrv
