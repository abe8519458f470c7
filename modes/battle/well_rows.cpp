#include "modes/battle/well_rows.h"

#include <algorithm>

#include "core/block_bg.h"
#include "core/rules/clears.h"

namespace wellrows {

namespace {
bool inside(const IntGrid& g, int r, int c) {
  return r >= 0 && c >= 0 && r < gridRows(g) && c < static_cast<int>(g[static_cast<size_t>(r)].size());
}
Block_BG* cellAt(const Cells& cells, int r, int c) {
  if (r < 0 || c < 0 || r >= static_cast<int>(cells.size())) return nullptr;
  const auto& row = cells[static_cast<size_t>(r)];
  return c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)].get() : nullptr;
}
bool sameCell(const rules::Cell& a, const rules::Cell& b) {
  return a.value == b.value && a.look == b.look && a.locks == b.locks;
}
// A cell that fell shows grey when it had no look.
void fallenLooks(rules::Board& b, int from) {
  for (int r = std::max(from, 0); r < rules::kRows; ++r)
    for (rules::Cell& c : b.cells[r])
      if (c.filled() && c.look == 0) c.look = 9;
}
}  // namespace

rules::Board read(const IntGrid& g, const Cells& cells) {
  rules::Board b;
  for (int r = 0; r < rules::kRows; ++r)
    for (int c = 0; c < rules::kCols; ++c) {
      if (!inside(g, r, c) || g[r][c] == 0) continue;
      const Block_BG* d = cellAt(cells, r, c);
      b.at(r, c) = {static_cast<int8_t>(std::clamp(g[r][c], 1, 127)),
                    static_cast<int8_t>(d ? d->blockNum : 0), static_cast<int8_t>(d ? d->lockNum : 0)};
    }
  return b;
}

void draw(const rules::Board& now, const rules::Board& before, IntGrid& g, Cells& cells) {
  for (int r = 0; r < rules::kRows; ++r)
    for (int c = 0; c < rules::kCols; ++c) {
      const rules::Cell& n = now.at(r, c);
      if (sameCell(n, before.at(r, c)) || !inside(g, r, c)) continue;
      g[r][c] = n.filled() ? 1 : 0;
      Block_BG* b = cellAt(cells, r, c);
      if (!b) continue;
      b->hide();
      if (!n.filled()) continue;
      b->show(n.look);
      if (n.locks > 0) b->setLock(n.locks);
    }
}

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
  rules::Board before = read(g, cells), now = before;
  rules::removeRow(now, row);
  fallenLooks(now, row);
  draw(now, before, g, cells);
}

int removeFullRows(IntGrid& g, Cells& cells) {
  rules::Board before = read(g, cells), now = before;
  int lowest = 0;
  while (lowest < rules::kRows && !now.rowFull(lowest)) ++lowest;
  int removed = rules::clearFullRows(now);
  fallenLooks(now, lowest);
  draw(now, before, g, cells);
  return removed;
}

}  // namespace wellrows
