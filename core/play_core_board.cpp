// The well: both grids, board coordinates and the look-up from a point to a cell.
#include <algorithm>
#include <string>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "core/play_core.h"
#include "core/rules/bomb_row.h"
#include "core/rules/pieces.h"
#include "core/well_model.h"
#include "engine/log.h"
#include "engine/world.h"

// Rebuilds both grids from w and h. The old cells are destroyed first, because the assign to
// blocks drops the references that lead to them.
void PlayCore::makeStage() {
  // A scene made again must not leave the old cells behind.
  for (auto& row : blocks)
    for (auto& b : row)
      if (b) eng::Destroy(b->gameObject);
  // A negative w or h counts as 0, since a negative size cast to size_t would ask for a huge
  // vector.
  grid.assign(static_cast<size_t>(std::max(0, h)), std::vector<int>(static_cast<size_t>(std::max(0, w)), 0));
  blocks.assign(grid.size(), std::vector<eng::Ref<Block_BG>>(static_cast<size_t>(std::max(0, w))));
  if (!bgObj) {
    eng::Warn(std::string(typeInfo().name) + ": no cell template bgObj; the well is not drawn");
  }
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      grid[i][j] = 0;
      // Without the template the values in grid still exist, but blocks stays null throughout, so
      // getGrid finds no cell and writePiece writes nothing.
      if (!bgObj) continue;
      eng::GameObject* o = eng::Instantiate(bgObj.get(), bgPanel.get());
      if (!o) continue;
      o->name = "Line_" + std::to_string(i) + "_" + std::to_string(j);
      o->localPosition = cellPos(i, j);
      Block_BG* b = o->GetComponent<Block_BG>();
      blocks[i][j] = b;
      if (!b) continue;
      // x holds the row and y the column, the reverse of screen axes; writePiece relies on this
      // when it takes the piece's row and column from a cell.
      b->x = i;
      b->y = j;
      b->hide();
    }
  }
}

eng::Vec3 PlayCore::cellPos(int r, int c) const {
  // Rows count upwards: row 0 has its centre at y = -337, and each further row lies one GRID::size
  // higher.
  return {static_cast<float>(startx + c * GRID::size), static_cast<float>(r * GRID::size - 337), 0};
}

// The bounds come from blocks itself, not from w and h, so a call before makeStage gets null.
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

bool PlayCore::rowFull(int r) const {
  if (r < 0 || r >= h) return false;
  for (int c = 0; c < w; ++c)
    if (!occupied(gridAt(r, c))) return false;
  return true;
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

int PlayCore::writePiece(std::vector<Square>* written) {
  if (!moveBlock) return 0;
  // The piece's origin must lie over a drawn cell. If it does not, nothing is written and the
  // answer is 0, the same as when no square was dropped.
  Block_BG* c = getGrid(origin());
  if (!c) return 0;
  // A piece of no kind has no squares to write.
  if (moveBlock->blockNum < 1 || moveBlock->blockNum > 7) return 0;
  const rules::Piece piece{moveBlock->blockNum, moveBlock->rotNum, c->x, c->y};
  int dropped = 0;
  for (auto [r, col] : rules::cellsOf(piece)) {
    // Squares above the well are dropped.
    if (r >= h) {
      // With h = 19, a square in row 19 or higher is counted here and left out of `written`.
      ++dropped;
      continue;
    }
    if (written) written->push_back({r, col, piece.kind});
  }
  rules::Board before = well::read(grid, blocks), now = before;
  rules::place(now, piece);
  well::draw(now, before, grid, blocks);
  return dropped;
}

std::vector<int> PlayCore::pushBombRowUp(bool& overflow) {
  std::vector<int> cols;
  for (int c = 0; c < w; ++c) cols.push_back(c);
  // Each hole leaves the list once drawn, so the two always differ: with w = 11, nine columns
  // remain, still ascending.
  for (int k = 0; k < 2 && !cols.empty(); ++k)
    cols.erase(cols.begin() + eng::random().Range(0, static_cast<int>(cols.size())));

  rules::Board before = well::read(grid, blocks), now = before;
  overflow = rules::pushBombRow(now, cols, rules::TopRow::Stays, [this](const rules::Board& halfMoved) {
    // The falling piece is lifted with the stack, and falls again on the next tick.
    if (!enableMoveOn(halfMoved, origin())) {
      setOrigin(origin() + eng::Vec3{0, static_cast<float>(GRID::size), 0});
      timer = 0.01f;
    }
  });
  well::draw(now, before, grid, blocks);
  return cols;
}

Block_BG* PlayCore::getGrid(eng::Vec3 point) const {
  const float half = GRID::size / 2;
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
    for (int j = 0; j < static_cast<int>(blocks[i].size()); ++j) {
      Block_BG* b = blocks[i][j].get();
      if (!b) continue;
      eng::Vec3 c = b->gameObject->localPosition;
      // Both comparisons are strict, so a point exactly on the border between two cells belongs to
      // neither.
      if (c.x - half < point.x && point.x < c.x + half && c.y - half < point.y && point.y < c.y + half)
        return b;
    }
  }
  return nullptr;
}
