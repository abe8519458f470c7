#pragma once
// What a lock does to the well: the piece written in, full rows cleared (whole, or in passes with
// chains and settling in the level mode), the score and the goals counted, and the board events
// that may follow it.
#include <array>

#include "bots/model/board.h"
#include "bots/model/goals.h"
#include "bots/model/piece.h"

namespace bots {

struct LockResult {
  int passes = 0;                 // passes that cleared rows
  int rows = 0;                   // rows cleared, over all passes
  std::array<int, 6> passesOf{};  // passes by the rows they cleared: [1] singles .. [4] quadruples, [5] more
  std::array<int, 10> removed{};  // cells taken out of the well, by look
  int score = 0;                  // points the lock scored
  bool won = false;               // both goals done (level mode)
};

// Locks the piece where it stands. With goals, counts them as the level's goals panel does and
// stops at the pass that completes both; `score` is the score before the lock and is raised.
LockResult lock(Board& b, const Piece& p, Rules rules, Goals* goals = nullptr, int* score = nullptr);

// The rising row: everything moves up one row (row 18 is overwritten, not pushed out) and row 0
// fills with grey cells except at the gap column.
void lineUp(Board& b, int gap);
// The added cell: a grey cell on top of column c unless that is within the top three rows or
// would complete its row. True when a cell was added.
bool addCell(Board& b, int c);

}  // namespace bots
