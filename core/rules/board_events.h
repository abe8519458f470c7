#pragma once
// The level and arcade modes' board events: the rising row and the added cell.
#include "core/rules/board.h"

namespace rules {

// The rising row: everything moves up one row (row 18 is overwritten, not pushed out) and row 0
// fills with grey cells except at the gap column.
void lineUp(Board& b, int gap);
// The added cell: a grey cell on top of column c unless that is within the top three rows or
// would complete its row. True when a cell was added.
bool addCell(Board& b, int c);
// A board event's countdown, one step a lock: true when the event comes with this lock, and the
// count starts again at every + 1. A count of 1 or less has stopped.
bool eventDue(int& count, int every);

}  // namespace rules
