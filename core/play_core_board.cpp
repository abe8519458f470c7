// The well: both grids, board coordinates and the look-up from a point to a cell.
#include <algorithm>
#include <string>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "core/play_core.h"
#include "engine/log.h"
#include "engine/world.h"

void PlayCore::makeStage() {
  // A scene made again must not leave the old cells behind.
  for (auto& row : blocks)
    for (auto& b : row)
      if (b) eng::Destroy(b->gameObject);
  grid.assign(static_cast<size_t>(std::max(0, h)), std::vector<int>(static_cast<size_t>(std::max(0, w)), 0));
  blocks.assign(grid.size(), std::vector<eng::Ref<Block_BG>>(static_cast<size_t>(std::max(0, w))));
  if (!bgObj) {
    eng::Warn(std::string(typeInfo().name) + ": no cell template bgObj; the well is not drawn");
  }
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      grid[i][j] = 0;
      if (!bgObj) continue;
      eng::GameObject* o = eng::Instantiate(bgObj.get(), bgPanel.get());
      if (!o) continue;
      o->name = "Line_" + std::to_string(i) + "_" + std::to_string(j);
      o->localPosition = cellPos(i, j);
      Block_BG* b = o->GetComponent<Block_BG>();
      blocks[i][j] = b;
      if (!b) continue;
      b->x = i;
      b->y = j;
      b->hide();
    }
  }
}

eng::Vec3 PlayCore::cellPos(int r, int c) const {
  return {static_cast<float>(startx + c * GRID::size), static_cast<float>(r * GRID::size - 337), 0};
}

Block_BG* PlayCore::cell(int r, int c) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(blocks.size())) return nullptr;
  const auto& row = blocks[static_cast<size_t>(r)];
  if (c >= static_cast<int>(row.size())) return nullptr;
  return row[static_cast<size_t>(c)].get();
}

int PlayCore::gridAt(int r, int c) const {
  if (r < 0 || c < 0 || r >= static_cast<int>(grid.size())) return 0;
  const auto& row = grid[static_cast<size_t>(r)];
  return c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : 0;
}

void PlayCore::fillCell(int r, int c, int look) {
  if (r < 0 || c < 0 || r >= static_cast<int>(grid.size()) || c >= static_cast<int>(grid[r].size())) return;
  grid[r][c] = 1;
  if (Block_BG* b = cell(r, c)) b->show(look);
}

void PlayCore::clearCell(int r, int c) {
  if (r < 0 || c < 0 || r >= static_cast<int>(grid.size()) || c >= static_cast<int>(grid[r].size())) return;
  grid[r][c] = 0;
  if (Block_BG* b = cell(r, c)) b->hide();
}

void PlayCore::writePiece() {
  if (!moveBlock) return;
  Block_BG* c = getGrid(origin());
  if (!c) return;
  const IntGrid& g = moveBlock->blockGrid;
  for (int i = 0; i < gridRows(g); ++i)
    for (int j = 0; j < gridCols(g); ++j) {
      if (g[i][j] != 1) continue;
      int r = c->x + i - moveBlock->dy(), col = c->y + j - moveBlock->dx();
      // Squares above the well are dropped.
      if (r < h) fillCell(r, col, moveBlock->blockNum);
    }
}

Block_BG* PlayCore::getGrid(eng::Vec3 point) const {
  const float half = GRID::size / 2;
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
    for (int j = 0; j < static_cast<int>(blocks[i].size()); ++j) {
      Block_BG* b = blocks[i][j].get();
      if (!b) continue;
      eng::Vec3 c = b->gameObject->localPosition;
      if (c.x - half < point.x && point.x < c.x + half && c.y - half < point.y && point.y < c.y + half)
        return b;
    }
  }
  return nullptr;
}
