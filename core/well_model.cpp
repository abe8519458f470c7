/*
 * Copies a drawn well into a rules board and writes a changed board back. draw needs the board as
 * it was before the rule ran, because it touches only cells that differ between the two. Both
 * directions skip positions outside the grid, so a smaller grid is allowed.
 */
#include "core/well_model.h"

#include <algorithm>

#include "core/block_bg.h"

namespace well {

namespace {
bool same(const rules::Cell& a, const rules::Cell& b) {
  return a.value == b.value && a.look == b.look && a.locks == b.locks;
}
}  // namespace

bool inside(const IntGrid& g, int r, int c) {
  return r >= 0 && c >= 0 && r < gridRows(g) && c < static_cast<int>(g[static_cast<size_t>(r)].size());
}

Block_BG* cellAt(const Cells& cells, int r, int c) {
  if (r < 0 || c < 0 || r >= static_cast<int>(cells.size())) return nullptr;
  const auto& row = cells[static_cast<size_t>(r)];
  return c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)].get() : nullptr;
}

rules::Board read(const IntGrid& g, const Cells& cells) {
  rules::Board b;
  for (int r = 0; r < rules::kRows; ++r)
    for (int c = 0; c < rules::kCols; ++c) {
      if (!inside(g, r, c) || g[r][c] == 0) continue;
      const Block_BG* d = cellAt(cells, r, c);
      // The board stores 8-bit values, so a grid value of 300 is read as 127. Without a drawn cell
      // the look and chains are 0.
      b.at(r, c) = {static_cast<int8_t>(std::clamp(g[r][c], -128, 127)),
                    static_cast<int8_t>(d ? d->blockNum : 0), static_cast<int8_t>(d ? d->lockNum : 0)};
    }
  return b;
}

void draw(const rules::Board& now, const rules::Board& before, IntGrid& g, Cells& cells) {
  for (int r = 0; r < rules::kRows; ++r)
    for (int c = 0; c < rules::kCols; ++c) {
      const rules::Cell& n = now.at(r, c);
      if (same(n, before.at(r, c)) || !inside(g, r, c)) continue;
      // The grid is updated even where no cell is drawn, so the values stay in step with the
      // board.
      g[r][c] = n.value;
      Block_BG* b = cellAt(cells, r, c);
      if (!b) continue;
      b->hide();
      if (n.value == 0) continue;
      b->show(n.look);
      if (n.locks > 0) b->setLock(n.locks);
    }
}

}  // namespace well
