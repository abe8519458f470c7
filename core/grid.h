#pragma once
// The board's cell size and the seven piece shapes.
#include <vector>

// A grid of cell values, first index the row (row 0 lowest on screen), second the column.
using IntGrid = std::vector<std::vector<int>>;

struct GRID {
  // Side of one cell in board units; every spacing, move step and centre offset is this one value.
  static constexpr int size = 42;

  // A new shape array for piece kind 1..7; any other number gives a 1 x 1 grid holding 0.
  static IntGrid blockGrid(int num);
};

// Rows and columns of a grid (0 for an empty one).
inline int gridRows(const IntGrid& g) {
  return static_cast<int>(g.size());
}
inline int gridCols(const IntGrid& g) {
  return g.empty() ? 0 : static_cast<int>(g.front().size());
}
