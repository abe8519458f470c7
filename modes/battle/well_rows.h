#pragma once
// The own well and the mirror well as the rules model sees them: both keep values in a grid and
// looks in their drawn cells; row work reads the model from the two, changes the model and draws it.
#include <vector>

#include "core/grid.h"
#include "core/rules/board.h"
#include "engine/life.h"

class Block_BG;

namespace wellrows {

using Cells = std::vector<std::vector<eng::Ref<Block_BG>>>;

// The model of a drawn well: values from the grid, looks and chains from the drawn cells.
rules::Board read(const IntGrid& g, const Cells& cells);
// Draws what changed from `before` to `now`: the grid and the drawn cells together.
void draw(const rules::Board& now, const rules::Board& before, IntGrid& g, Cells& cells);

bool isFull(const IntGrid& g, int row);
// Empties the row and moves every filled cell above it down one row with its look; rows move as
// whole rows, nothing falls further into gaps.
void removeRow(IntGrid& g, Cells& cells, int row);
// Removes the full rows at once, bottom up; the answer is how many went.
int removeFullRows(IntGrid& g, Cells& cells);
// Sets a cell's value and look together (look 0 empties it); nothing outside the grid.
void setCell(IntGrid& g, Cells& cells, int r, int c, int look);
int lookAt(const IntGrid& g, const Cells& cells, int r, int c);

}  // namespace wellrows
