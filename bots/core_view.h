#pragma once
// The bot's view of a controller built on the play core: it reads the core's fields by their
// names (grid, blocks, moveBlock, nextBlock, score and the state flags), so the same view serves
// every mode's controller. A mode adds what it has beyond the core (the level's goals) by
// overriding goals() or ready().
#include <algorithm>

#include "bots/controller_view.h"
#include "core/block_bg.h"
#include "core/move_block.h"

namespace bots {

template <class C>
class CoreView : public ControllerView {
 public:
  CoreView(const C& c, Rules rules) : c_(c), rules_(rules) {}

  Rules rules() const override { return rules_; }
  bool ready() const override {
    return c_.isStart && !c_.isPark && !c_.gameEnd && !c_.pause && c_.moveBlock && c_.getGrid(c_.origin());
  }
  Piece piece() const override {
    const Block_BG* at = c_.getGrid(c_.origin());
    if (!at || !c_.moveBlock) return {};
    return {c_.moveBlock->blockNum, c_.moveBlock->rotNum, at->x, at->y};
  }
  void readBoard(Board& b) const override {
    for (int r = 0; r < kRows && r < c_.h; ++r)
      for (int col = 0; col < kCols && col < c_.w; ++col) {
        Cell& cell = b.at(r, col);
        cell.value = static_cast<int8_t>(c_.grid[r][col] > 0 ? std::min(c_.grid[r][col], 127) : 0);
        const Block_BG* d = c_.blocks[r][col].get();
        cell.look = static_cast<int8_t>(d ? d->blockNum : 0);
        cell.locks = static_cast<int8_t>(d ? d->lockNum : 0);
      }
  }
  std::optional<NextPiece> next() const override {
    if (!c_.nextBlock) return std::nullopt;
    return NextPiece{c_.nextBlock->blockNum, c_.nextBlock->rotNum};
  }
  int score() const override { return c_.score; }

 protected:
  const C& c_;
  Rules rules_;
};

}  // namespace bots
