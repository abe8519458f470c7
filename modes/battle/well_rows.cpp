/*
 * Edits a well that is kept twice, as a grid of 0 and 1 and as cell objects that carry the looks.
 * The row operations read both into a rules board, change a copy, grey fallen cells that have no
 * look, and draw the copy with the untouched board as the state before. Single cells are read and
 * set directly.
 */
#include "modes/battle/well_rows.h"

#include <algorithm>

#include "core/block_bg.h"
#include "core/rules/bomb_row.h"
#include "core/rules/clears.h"
#include "core/well_model.h"

namespace wellrows {

namespace {
using well::cellAt;
using well::inside;
// A cell that fell shows grey when it had no look.
void fallenLooks(rules::Board& b, int from) {
  for (int r = std::max(from, 0); r < rules::kRows; ++r)
    for (rules::Cell& c : b.cells[r])
      if (c.filled() && c.look == 0) c.look = 9;
}
}  // namespace

int lookAt(const IntGrid& g, const Cells& cells, int r, int c) {
  if (!inside(g, r, c) || g[r][c] == 0) return 0;
  Block_BG* b = cellAt(cells, r, c);
  return b ? b->blockNum : 0;
}

void setCell(IntGrid& g, Cells& cells, int r, int c, int look) {
  if (!inside(g, r, c)) return;
  g[r][c] = look == 0 ? 0 : 1;
  if (Block_BG* b = cellAt(cells, r, c)) {
    if (look == 0)
      b->hide();
    else
      b->show(look);
  }
}

void removeRow(IntGrid& g, Cells& cells, int row) {
  rules::Board before = well::read(g, cells), now = before;
  rules::removeRow(now, row);
  fallenLooks(now, row);
  well::draw(now, before, g, cells);
}

int removeFullRows(IntGrid& g, Cells& cells) {
  rules::Board before = well::read(g, cells), now = before;
  // Found before the clear, while the full rows still exist: nothing below the lowest one moves.
  // With no full row it ends at kRows and fallenLooks has nothing to visit.
  int lowest = 0;
  while (lowest < rules::kRows && !now.rowFull(lowest)) ++lowest;
  int removed = rules::clearFullRows(now);
  fallenLooks(now, lowest);
  well::draw(now, before, g, cells);
  return removed;
}

void pushBombRow(IntGrid& g, Cells& cells, const std::vector<int>& filled) {
  rules::Board before = well::read(g, cells), now = before;
  rules::pushBombRow(now, filled, rules::TopRow::Drops);
  fallenLooks(now, 0);
  well::draw(now, before, g, cells);
}

}  // namespace wellrows
