#pragma once
// What the bot reads of a game: the well, the falling and the next piece, whether the piece takes
// input now, and the goals. Each mode's controller gets a small view (core_view.h); the bot never
// writes into the game and plays only through the keys.
#include <optional>

#include "bots/planner.h"
#include "bots/rules_model.h"

namespace bots {

class ControllerView {
 public:
  virtual ~ControllerView() = default;
  virtual Rules rules() const = 0;
  // A piece is falling and the game takes input for it.
  virtual bool ready() const = 0;
  // The falling piece (only while ready).
  virtual Piece piece() const = 0;
  virtual void readBoard(Board& b) const = 0;
  virtual std::optional<NextPiece> next() const = 0;
  // The goals left to do; both slots done when the mode has none.
  virtual Goals goals() const { return {}; }
  virtual int score() const = 0;
};

}  // namespace bots
