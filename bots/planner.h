#pragma once
// Chooses where the falling piece goes: every reachable lock is tried on a copy of the well and
// valued; with a look-ahead the best few are tried again with the next piece on top.
#include <optional>
#include <vector>

#include "bots/evaluate.h"
#include "bots/search.h"

namespace bots {

struct Strength {
  int depth = 2;               // 1: the falling piece only; 2: the next piece too
  int beam = 8;                // locks of the falling piece looked at again with the next piece
  double piecesPerSecond = 0;  // 0: as fast as the game's inputs allow
  int reactionFrames = 0;      // frames before the first input for a new piece
  int framesPerInput = 1;      // at least this many frames from one key press to the next
  // A person's mistakes, drawn for each piece: a misdrop locks it a column beside the place it
  // meant; a late reaction waits lateFrames more before its first key.
  double misdropRate = 0;
  double lateRate = 0;
  int lateFrames = 0;
  // Attacks: rows it builds up to clear at once (3 or 4: two or three bombs) while its stack is at
  // most attackHeight rows high; 0 takes clears as they come.
  int attackRows = 0;
  int attackHeight = 0;
};

struct NextPiece {
  int kind = 0, rot = 0;
};

struct Plan {
  bool found = false;
  Piece target;             // the state from which the last Down locks the piece
  std::vector<Move> moves;  // from the piece's state to the lock, the last one the locking Down
  double value = 0;
};

class Planner {
 public:
  Plan choose(const Board& b, const Piece& cur, std::optional<NextPiece> next, const Goals& goals, int score,
              Rules rules, const Strength& s, const Weights& w);
  // The way from the piece's state to a lock state chosen before; empty when it is no longer there.
  std::vector<Move> wayTo(const Board& b, const Piece& from, const Piece& target);
  // The lock states of the falling piece found by the last choose or wayTo, and the way to one.
  const std::vector<Piece>& locks() const { return first_.locks(); }
  std::vector<Move> pathTo(const Piece& lockAt) const { return first_.pathTo(lockAt); }

 private:
  struct Candidate {
    Piece at;
    Board after;
    Goals goals;
    int score = 0;
    double lock = 0, total = 0;
    bool won = false;
  };
  Search first_, second_;
  std::vector<Candidate> candidates_;
};

}  // namespace bots
