#pragma once
// The AI player: for each new piece it plans a lock (planner.h) and then plays it with the game's
// own keys, one press at a time at 60 frames a second: Space turns, the arrows move and the down
// arrow drops a row. Each frame it checks where the piece really is (gravity moves it too) and
// finds its way again when the piece is not where the plan expected. Its mistakes come from a
// generator of its own, seeded, so the same seed and game make the same mistakes.
#include <cstdint>
#include <vector>

#include "bots/controller_view.h"
#include "engine/input.h"
#include "engine/random.h"

namespace bots {

class Player {
 public:
  explicit Player(Strength s = {}, Weights w = {}, uint64_t seed = 1)
      : strength_(s), weights_(w), rng_(seed) {}

  // Call once before each frame of the game: reads the view and queues this frame's key presses
  // and releases into `in`.
  void frame(const ControllerView& v, eng::Input& in);
  // Lets go of any key still held (when the bot stops playing).
  void releaseAll(eng::Input& in);

  const Strength& strength() const { return strength_; }
  void setStrength(const Strength& s) { strength_ = s; }
  // The lock the player is playing the current piece toward.
  const Piece& target() const { return target_; }
  // Pieces the player has planned for, and how many times a plan had to be found again.
  int pieces() const { return pieces_; }
  int replans() const { return replans_; }
  // Pieces it misdropped on purpose, and pieces it reacted to late (the strength's mistakes).
  int misdrops() const { return misdrops_; }
  int lateReactions() const { return late_; }

 private:
  void plan(const ControllerView& v, const Piece& p);
  Goals goalsFor(const ControllerView& v) const;
  void misdrop(const Piece& p);
  bool resync(const ControllerView& v, const Piece& p);
  // Takes these moves from `from`, with the state before each of them.
  void follow(const Piece& from, std::vector<Move> moves);
  bool tryPress(eng::Key k, eng::Input& in);

  Strength strength_;
  Weights weights_;
  Planner planner_;
  eng::Random rng_;
  Board board_;
  bool active_ = false;  // a piece is being played
  Piece target_;
  std::vector<Move> moves_;
  std::vector<Piece> states_;  // states_[i]: where the piece is before moves_[i]
  size_t step_ = 0;
  eng::Key held_ = eng::Key::Count;
  long frame_ = 0, spawnFrame_ = 0, lastPress_ = -1000;
  int reaction_ = 0;  // this piece's frames before the first key
  int pieces_ = 0, replans_ = 0, misdrops_ = 0, late_ = 0;
};

}  // namespace bots
