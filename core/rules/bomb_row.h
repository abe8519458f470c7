#pragma once
// A bomb row coming in from below, in the own well and in the mirror of the opponent's.
#include <functional>
#include <vector>

#include "core/rules/board.h"

namespace rules {

// What happens to the top row's squares, which have nowhere to go: in the own well they stay (the
// row below lands on them) and end the round; the mirror drops them.
enum class TopRow { Stays, Drops };

// Every row moves up one, top row first, and row 0 fills with grey squares at the `filled` columns.
// A square that moves keeps its look and becomes value 1; the cell it leaves is empty. beforeRow,
// when given, sees the board before each row moves (top row first), half moved as it is then.
// True when a square of the top row had nowhere to go.
bool pushBombRow(Board& b, const std::vector<int>& filled, TopRow top,
                 const std::function<void(const Board&)>& beforeRow = {});

}  // namespace rules
