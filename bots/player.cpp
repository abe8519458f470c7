#include "bots/player.h"

#include <algorithm>
#include <cstdlib>

namespace bots {

namespace {

eng::Key keyOf(Move m) {
  switch (m) {
    case Move::Turn:
      return eng::Key::Space;
    case Move::Left:
      return eng::Key::Left;
    case Move::Right:
      return eng::Key::Right;
    case Move::Down:
      break;
  }
  return eng::Key::Down;
}

// Where a move takes the piece in the model; the same piece for the locking Down.
Piece after(const Board& b, const Piece& p, Move m) {
  std::optional<Piece> q;
  switch (m) {
    case Move::Turn:
      q = turn(b, p);
      break;
    case Move::Left:
      q = shift(b, p, -1);
      break;
    case Move::Right:
      q = shift(b, p, +1);
      break;
    case Move::Down:
      q = fall(b, p);
      break;
  }
  return q ? *q : p;
}

}  // namespace

void Player::releaseAll(eng::Input& in) {
  if (held_ != eng::Key::Count) in.keyEvent(held_, false);
  held_ = eng::Key::Count;
}

Goals Player::goalsFor(const ControllerView& v) const {
  Goals g = v.goals();
  if (strength_.attackRows < 2 || g.active) return g;
  int height = 0;
  for (int c = 0; c < kCols; ++c) height = std::max(height, board_.columnHeight(c));
  // A standing multi-clear goal that never completes makes the planner build for that pass.
  if (height <= strength_.attackHeight) g.slot[0] = Goal{strength_.attackRows + 1, 1000, false};
  return g;
}

void Player::plan(const ControllerView& v, const Piece& p) {
  v.readBoard(board_);
  Plan pl = planner_.choose(board_, p, v.next(), goalsFor(v), v.score(), v.rules(), strength_, weights_);
  target_ = pl.target;
  follow(p, pl.moves);
}

void Player::misdrop(const Piece& p) {
  // A column beside the one meant, turned the same way, where the piece can still be taken.
  std::vector<Piece> beside;
  for (const Piece& q : planner_.locks())
    if (q.rot == target_.rot && std::abs(q.col - target_.col) == 1) beside.push_back(q);
  if (beside.empty()) return;
  target_ = beside[static_cast<size_t>(rng_.Range(0, static_cast<int>(beside.size())))];
  follow(p, planner_.pathTo(target_));
  ++misdrops_;
}

void Player::follow(const Piece& from, std::vector<Move> moves) {
  moves_ = std::move(moves);
  states_.clear();
  Piece s = from;
  for (Move m : moves_) {
    states_.push_back(s);
    s = after(board_, s, m);
  }
  step_ = 0;
}

bool Player::resync(const ControllerView& v, const Piece& p) {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i] == p) {
      step_ = i;
      return true;
    }
  // Off the planned way (gravity, or a press the game did not take): the way again from here,
  // or a new plan when the chosen lock cannot be reached any more.
  ++replans_;
  v.readBoard(board_);
  std::vector<Move> way = planner_.wayTo(board_, p, target_);
  if (way.empty()) {
    plan(v, p);
    return !moves_.empty();
  }
  follow(p, std::move(way));
  return true;
}

bool Player::tryPress(eng::Key k, eng::Input& in) {
  if (frame_ - lastPress_ < strength_.framesPerInput) return false;
  in.keyEvent(k, true);
  held_ = k;
  lastPress_ = frame_;
  return true;
}

void Player::frame(const ControllerView& v, eng::Input& in) {
  ++frame_;
  eng::Key released = held_;
  if (held_ != eng::Key::Count) {
    in.keyEvent(held_, false);
    held_ = eng::Key::Count;
  }
  if (!v.ready()) {
    active_ = false;
    return;
  }
  Piece p = v.piece();
  if (!active_) {
    active_ = true;
    spawnFrame_ = frame_;
    ++pieces_;
    plan(v, p);
    // Both draws for every piece, so one mistake never shifts the draws of the next.
    bool late = rng_.value() < strength_.lateRate;
    bool miss = rng_.value() < strength_.misdropRate;
    reaction_ = strength_.reactionFrames + (late ? strength_.lateFrames : 0);
    late_ += late;
    if (miss) misdrop(p);
  } else if (step_ >= states_.size() || !(states_[step_] == p)) {
    if (!resync(v, p)) return;
  }
  if (step_ >= moves_.size()) return;
  if (frame_ - spawnFrame_ < reaction_) return;
  Move m = moves_[step_];
  eng::Key k = keyOf(m);
  // A key let go this frame cannot be pressed again in it; and a direction pressed in the frame
  // another is let go would still meet the repeat delay of the one before, so it waits a frame.
  if (k == released) return;
  bool direction = m != Move::Turn;
  if (direction && released != eng::Key::Count && released != eng::Key::Space) return;
  if (m == Move::Down && strength_.piecesPerSecond > 0) {
    // A slower player: the drop starts just in time for the lock to come at its pace, and gravity
    // takes the piece down meanwhile.
    long downs = std::count(moves_.begin() + static_cast<std::ptrdiff_t>(step_), moves_.end(), Move::Down);
    double framesPerPiece = 60.0 / strength_.piecesPerSecond;
    if (frame_ - spawnFrame_ + downs * std::max(2, strength_.framesPerInput) < framesPerPiece) return;
  }
  if (tryPress(k, in) && step_ + 1 < states_.size()) ++step_;
}

}  // namespace bots
