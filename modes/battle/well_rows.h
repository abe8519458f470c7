#pragma once
// Row work shared by the own well and the mirror well, done on the rules model of each
// (core/well_model) and drawn back.
#include <vector>

#include "core/grid.h"
#include "core/well_model.h"

namespace wellrows {

using Cells = well::Cells;

// Empties the row and moves every filled cell above it down one row with its look; rows move as
// whole rows, nothing falls further into gaps.
void removeRow(IntGrid& g, Cells& cells, int row);
// Removes the full rows at once, bottom up; the answer is how many went.
int removeFullRows(IntGrid& g, Cells& cells);
// A bomb row under the mirror: every row up one, the top row's squares dropped, row 0 grey at the
// `filled` columns; a square that had no look shows grey.
void pushBombRow(IntGrid& g, Cells& cells, const std::vector<int>& filled);
// Sets a cell's value and look together (look 0 empties it); nothing outside the grid.
void setCell(IntGrid& g, Cells& cells, int r, int c, int look);
int lookAt(const IntGrid& g, const Cells& cells, int r, int c);

}  // namespace wellrows
