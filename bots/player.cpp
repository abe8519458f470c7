#include "bots/player.h"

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

void Player::plan(const ControllerView& v, const Piece& p) {
  v.readBoard(board_);
  Plan pl = planner_.choose(board_, p, v.next(), v.goals(), v.score(), v.rules(), strength_, weights_);
  target_ = pl.target;
  follow(p, pl.moves);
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
  } else if (step_ >= states_.size() || !(states_[step_] == p)) {
    if (!resync(v, p)) return;
  }
  if (step_ >= moves_.size()) return;
  if (frame_ - spawnFrame_ < strength_.reactionFrames) return;
  Move m = moves_[step_];
  eng::Key k = keyOf(m);
  // A key let go this frame cannot be pressed again in it; and a direction pressed in the frame
  // another is let go would still meet the repeat delay of the one before, so it waits a frame.
  if (k == released) return;
  bool direction = m != Move::Turn;
  if (direction && released != eng::Key::Count && released != eng::Key::Space) return;
  if (m == Move::Down && strength_.piecesPerSecond > 0) {
    // A slower player: the drop waits, and gravity takes the piece down meanwhile.
    double framesPerPiece = 60.0 / strength_.piecesPerSecond;
    if (frame_ - spawnFrame_ < framesPerPiece) return;
  }
  if (tryPress(k, in) && step_ + 1 < states_.size()) ++step_;
}

}  // namespace bots
