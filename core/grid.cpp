/*
 * Takes the piece shapes from the rules model, unchanged.
 */
#include "core/grid.h"

#include "core/rules/pieces.h"

IntGrid GRID::blockGrid(int num) {
  return rules::firstGrid(num);
}
