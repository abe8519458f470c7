#pragma once
// Every place the falling piece can lock from where it is, found by the moves the game allows
// (turns with their shifts, sideways steps, one row down at a time), with the shortest way there.
#include <cstdint>
#include <vector>

#include "bots/rules_model.h"

namespace bots {

enum class Move : uint8_t { Turn, Left, Right, Down };  // Left and Right as seen on screen

class Search {
 public:
  // Explores from the piece's state; a piece that does not fit where it is has no places.
  void run(const Board& b, const Piece& from);
  // The states in which one more step down locks the piece, in the order they were found.
  const std::vector<Piece>& locks() const { return locks_; }
  // The moves from the start to that lock state, ending with the Down that locks; empty when it
  // was not found.
  std::vector<Move> pathTo(const Piece& lockAt) const;
  // Moves from the start to the lock state.
  int distance(const Piece& lockAt) const;

 private:
  static constexpr int kStates = 4 * kRows * kCols;
  static int index(const Piece& p) { return (p.rot * kRows + p.row) * kCols + p.col; }
  Piece start_;
  int kind_ = 0;
  std::vector<int16_t> parent_ = std::vector<int16_t>(kStates, -1);
  std::vector<uint8_t> how_ = std::vector<uint8_t>(kStates, 0);
  std::vector<int16_t> dist_ = std::vector<int16_t>(kStates, -1);
  std::vector<int16_t> touched_;
  std::vector<Piece> locks_;
};

}  // namespace bots
