#pragma once
// How alike two starting layouts are as shapes: the cells by which their occupancy differs, taken
// at the best mirror and shift of one against the other (a layout moved a column over, or flipped,
// plays the same). Colours and chains are not looked at.
#include "tools/levelgen/layout.h"

namespace levelgen {

// Layouts this close (or closer) with the same goal types are one level twice.
constexpr int kNearDuplicate = 4;

// Cells that differ at the best mirror and shift (up to three columns and two rows).
int shapeDistance(const Layout& a, const Layout& b);

// The plainest layout there is: every row of the block full but for the same one or two columns,
// and nothing above it.
bool shaftBlock(const Layout& l);

}  // namespace levelgen
