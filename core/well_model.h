#pragma once
// The rules model of a drawn well and back: the grid holds the values, the drawn cells the looks and
// chains. A rule reads the model, changes it, and the change is drawn.
#include <vector>

#include "core/grid.h"
#include "core/rules/board.h"
#include "engine/life.h"

class Block_BG;

namespace well {

using Cells = std::vector<std::vector<eng::Ref<Block_BG>>>;

rules::Board read(const IntGrid& g, const Cells& cells);
// Whether [r, c] is a cell of the grid; the drawn cell there, or null.
bool inside(const IntGrid& g, int r, int c);
Block_BG* cellAt(const Cells& cells, int r, int c);
// Writes what changed from `before` to `now` into the grid and the drawn cells.
void draw(const rules::Board& now, const rules::Board& before, IntGrid& g, Cells& cells);

}  // namespace well
