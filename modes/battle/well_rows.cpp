/*
 * Clears full rows from a well and lets the rest move down, keeping the number grid and the drawn
 * cells in step. Changes go through setCell, which writes both; removeFullRows finds the rows and
 * removeRow shifts what lies above them.
 */
#include "modes/battle/well_rows.h"

#include "core/block_bg.h"

namespace wellrows {

namespace {
bool inside(const IntGrid& g, int r, int c) {
  // The row is checked first, since its size is read from the grid.
  return r >= 0 && c >= 0 && r < gridRows(g) && c < static_cast<int>(g[static_cast<size_t>(r)].size());
}
Block_BG* cellAt(const Cells& cells, int r, int c) {
  if (r < 0 || c < 0 || r >= static_cast<int>(cells.size())) return nullptr;
  const auto& row = cells[static_cast<size_t>(r)];
  return c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)].get() : nullptr;
}
}  // namespace

bool isFull(const IntGrid& g, int row) {
  if (row < 0 || row >= gridRows(g)) return false;
  for (int v : g[static_cast<size_t>(row)])
    if (v != 1) return false;
  return true;
}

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
  int rows = gridRows(g);
  for (int c = 0; c < gridCols(g); ++c) setCell(g, cells, row, c, 0);
  // Going upwards, each row moves into one already emptied.
  for (int b = row + 1; b < rows; ++b)
    for (int c = 0; c < gridCols(g); ++c)
      if (g[b][c] == 1) {
        int look = lookAt(g, cells, b, c);
        setCell(g, cells, b, c, 0);
        // A filled cell with no known look gets 9, because a look of 0 would make setCell empty
        // it.
        setCell(g, cells, b - 1, c, look == 0 ? 9 : look);
      }
}

int removeFullRows(IntGrid& g, Cells& cells) {
  int removed = 0;
  for (int i = 0; i < gridRows(g); ++i)
    if (isFull(g, i - removed)) {
      removeRow(g, cells, i - removed);
      ++removed;
    }
  return removed;
}

}  // namespace wellrows
