/*
 * Keeps a piece's shape grid and the square objects that draw it in step. A new piece starts from
 * its first shape and is turned as often as asked; a turn in play has two stages, prepareRot to
 * work out the turned grid and rotate to adopt it. Both ways end in makeBlock, which sets the
 * centre offsets and lays out the squares.
 */
#include "core/move_block.h"

#include <vector>

#include "core/block_bg.h"
#include "core/rules/pieces.h"
#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& MoveBlock::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<MoveBlock>("MoveBlock")
                                     .field("block", &MoveBlock::block)
                                     .field("blockNum", &MoveBlock::blockNum)
                                     .field("rotNum", &MoveBlock::rotNum)
                                     .field("blockGrid", &MoveBlock::blockGrid)
                                     .field("rotGrid", &MoveBlock::rotGrid)
                                     .field("centerX", &MoveBlock::centerX)
                                     .field("centerY", &MoveBlock::centerY)
                                     .field("preCenterX", &MoveBlock::preCenterX)
                                     .field("preCenterY", &MoveBlock::preCenterY)
                                     .field("next", &MoveBlock::next)
                                     .message("prepareRot", &MoveBlock::prepareRot)
                                     .message("rotate", &MoveBlock::rotate)
                                     .message("makeBlock", &MoveBlock::makeBlock)
                                     .message("setNext", &MoveBlock::setNext);
  return t;
}
QUARROW_COMPONENT(MoveBlock)

void MoveBlock::makeMoveBlock(int num, int rot) {
  blockNum = num;
  rotNum = rot;
  blockGrid = GRID::blockGrid(num);
  // The turns are made one at a time, each from the result of the last; rot 0 leaves the first
  // shape.
  for (int k = 0; k < rot; ++k) {
    prepareRot();
    blockGrid = rotGrid;
  }
  makeBlock();
}

// Leaves blockGrid and the squares alone, so that the turned shape can be tested before it is
// adopted. It must run again after each change of blockGrid, or rotate() would adopt a stale grid.
void MoveBlock::prepareRot() {
  rotGrid = rules::turned(blockGrid);
  preCenterX = gridCols(rotGrid) > 2 ? GRID::size : 0;
  preCenterY = gridRows(rotGrid) >= 3 ? GRID::size : 0;
}

void MoveBlock::rotate() {
  blockGrid = rotGrid;
  rotNum = rotNum >= 3 ? 0 : rotNum + 1;
  makeBlock();
}

void MoveBlock::makeBlock() {
  int rows = gridRows(blockGrid), cols = gridCols(blockGrid);
  centerX = cols > 2 ? GRID::size : 0;
  centerY = rows >= 3 ? GRID::size : 0;
  if (next) {
    // A preview is centred exactly: 4 columns give 3 * 21 = 63, so the squares stand at -63, -21,
    // 21 and 63.
    centerX = (cols - 1) * (GRID::size / 2);
    centerY = (rows - 1) * (GRID::size / 2);
  }
  if (!gameObject) return;
  // The squares are remade from the shape; the objects already there are reused, the rest go.
  std::vector<Block_BG*> squares;
  // Children already marked for destruction are still listed, and must not be reused.
  for (auto& ch : gameObject->children())
    if (!ch->destroyPending())
      if (auto* b = ch->GetComponent<Block_BG>()) squares.push_back(b);
  size_t used = 0;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      if (blockGrid[i][j] != 1) continue;
      Block_BG* sq = used < squares.size() ? squares[used] : nullptr;
      if (!sq) {
        if (!block) return;
        eng::GameObject* o = eng::Instantiate(block.get(), gameObject);
        sq = o ? o->GetComponent<Block_BG>() : nullptr;
        if (!sq) {
          eng::Destroy(o);
          return;
        }
        o->name = "block";
        // Listing the new square keeps used within the list's size, so the last loop removes only
        // leftovers.
        squares.push_back(sq);
      }
      ++used;
      sq->setImg(blockNum);
      sq->gameObject->localPosition = {static_cast<float>(j * GRID::size - centerX),
                                       static_cast<float>(i * GRID::size - centerY), 0};
    }
  }
  for (size_t k = used; k < squares.size(); ++k) eng::Destroy(squares[k]->gameObject);
}

void MoveBlock::setNext() {
  next = true;
}
