/*
 * Returns a fresh shape for each kind, lowest row first, so kind 1 has its single square below the
 * middle of three.
 */
#include "core/grid.h"

IntGrid GRID::blockGrid(int num) {
  switch (num) {
    case 1:
      return {{0, 1, 0}, {1, 1, 1}};
    case 2:
      return {{1, 1, 0}, {0, 1, 1}};
    case 3:
      return {{0, 1, 1}, {1, 1, 0}};
    case 4:
      return {{1, 1}, {1, 1}};
    case 5:
      return {{0, 1}, {0, 1}, {1, 1}};
    case 6:
      return {{1, 0}, {1, 0}, {1, 1}};
    case 7:
      return {{1, 1, 1, 1}};
    default:
      return {{0}};
  }
}
