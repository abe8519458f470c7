#pragma once
// Full rows going whole, as the classic, arcade and battle modes clear them.
#include <array>

#include "core/rules/board.h"

namespace rules {

// Takes row r out: every row above it falls one row, and the top row is empty.
void removeRow(Board& b, int r);
// Removes the full rows, bottom up; everything above a removed row falls one row for it, as whole
// rows (nothing falls further into gaps). The answer is how many rows went; `removed` counts the
// cells taken out by look.
int clearFullRows(Board& b, std::array<int, 10>* removed = nullptr);

}  // namespace rules
