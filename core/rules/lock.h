#pragma once
// What a lock does to the well: the piece written in, full rows cleared (whole, or in passes with
// chains and settling in the level mode), the score and the goals counted.
#include <array>
#include <optional>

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

// The level's settle rule for the cell [x, y] of a pass, its cells visited bottom up: `down` rows
// of this pass were cleared below it and `isRemove` says whether row x itself was. A chained cell of
// a cleared row loses a chain and stays; the lowest cleared row's cells never fall; another cell
// falls `down` rows, or to the lowest free row on its way when its target is taken. The answer is
// the look of the cell taken out of the well, if one was.
std::optional<int> settleCell(Board& b, int x, int y, int down, bool isRemove);

// Locks the piece where it stands. With goals, counts them as the level's goals panel does and
// stops at the pass that completes both; `score` is the score before the lock and is raised.
LockResult lock(Board& b, const Piece& p, Mode mode, Goals* goals = nullptr, int* score = nullptr);

}  // namespace rules
