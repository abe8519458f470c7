#pragma once
// What a lock does to the well: the piece written in, full rows cleared (whole, or in passes with
// chains and settling in the level mode), the score and the goals counted.
#include <array>

#include "core/rules/board.h"
#include "core/rules/goals.h"
#include "core/rules/pieces.h"

namespace rules {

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
LockResult lock(Board& b, const Piece& p, Mode mode, Goals* goals = nullptr, int* score = nullptr);

}  // namespace rules
