/*
 * Judges an opponent's attacks from their bomb counts and from the reports written into the
 * mirror. looksLikeALock is a plain test on the squares, and its answer is meant for reportSeen;
 * boom notes how many rows the coming report owes, and reportCleared settles that debt. Two
 * round-long flags, one for the mirror and one for the bombs, stay turned once they turn, until
 * reset.
 */
#include "modes/battle/attack_check.h"

#include <cstdlib>
#include <string>

namespace attackcheck {
namespace {

// A position outside the grid counts as free, so the row below row 0 can be asked about without a
// bounds test.
bool filled(const IntGrid& g, int r, int c) {
  return r >= 0 && r < gridRows(g) && c >= 0 && c < gridCols(g) && g[r][c] != 0;
}

}  // namespace

bool looksLikeALock(const IntGrid& mirror, const std::vector<match::Square>& squares) {
  // A piece above the well's top loses squares, so fewer than four may come.
  const size_t n = squares.size();
  if (n == 0 || n > 4) return false;
  auto next = [&](size_t a, size_t b) {
    return std::abs(squares[a].row - squares[b].row) + std::abs(squares[a].col - squares[b].col) == 1;
  };
  // Joined: every square reached from the first through neighbours.
  std::vector<bool> reached(n, false);
  std::vector<size_t> todo{0};
  reached[0] = true;
  while (!todo.empty()) {
    size_t i = todo.back();
    todo.pop_back();
    for (size_t k = 0; k < n; ++k)
      if (!reached[k] && next(i, k)) {
        reached[k] = true;
        todo.push_back(k);
      }
  }
  bool rests = false;
  for (size_t i = 0; i < n; ++i) {
    const match::Square& s = squares[i];
    if (!reached[i] || filled(mirror, s.row, s.col)) return false;
    bool underIsPiece = false;
    for (size_t k = 0; k < n; ++k) {
      if (k != i && squares[k].row == s.row && squares[k].col == s.col) return false;
      if (squares[k].col == s.col && squares[k].row == s.row - 1) underIsPiece = true;
    }
    // One supported square is enough. An upright piece in rows 0 to 3 is tested only at row 0,
    // because each higher square has a piece square under it.
    if (!underIsPiece && (s.row == 0 || filled(mirror, s.row - 1, s.col))) rests = true;
  }
  return rests;
}

std::string AttackCheck::boom(int count) {
  if (count > kMostBombs)
    return std::to_string(count) + " bombs, more than one lock can send (" + std::to_string(kMostBombs) + ")";
  if (count < 1) return "no lock sends " + std::to_string(count) + " bombs";
  if (bombsOff_) return "the opponent's bombs count no more this round";
  if (boomSinceReport_) return "a second attack before the lock report of the first";
  boomSinceReport_ = true;
  // 3 bombs make 4 rows due. A refused count has returned above and leaves an earlier debt as it
  // was.
  rowsDue_ = count + 1;
  return "";
}

std::string AttackCheck::reportSeen(bool lockLike) {
  if (lockLike || !trusted_) return "";
  trusted_ = false;
  return "a report that is no lock of one piece: the mirror may differ from the opponent's well, so "
         "the rows its bombs clear are not judged this round";
}

std::string AttackCheck::reportCleared(int rows) {
  // The debt is cleared before any return, so it is charged to one report only. After boom(2) a
  // report of 2 rows falls short of 3; with no bombs before it, 0 rows are due and the report
  // passes.
  int due = rowsDue_;
  rowsDue_ = 0;
  boomSinceReport_ = false;
  if (!trusted_ || bombsOff_ || rows >= due) return "";
  bombsOff_ = true;
  return "PARK$ cleared " + std::to_string(rows) + " rows after bombs that needed " + std::to_string(due) +
         "; the opponent's further bombs this round are ignored";
}

}  // namespace attackcheck
