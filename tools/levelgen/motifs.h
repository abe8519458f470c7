#pragma once
// The starting layouts' motifs: open surfaces (stairs, pyramids, valleys, skylines, waves), dig
// blocks whose gaps follow a pattern, pictures set into a tiled block, and structures built for a
// purpose (a well for multi-row clears, pillars, a basin, shelves).
#include <string>
#include <vector>

#include "tools/levelgen/layout.h"
#include "tools/levelgen/rng.h"

namespace levelgen {

enum class Family { Surface, Dig, Picture, Structure };

struct MotifParams {
  int height = 3;      // rows the motif may use from the bottom (1..11)
  int variant = 0;     // the motif's own variations
  int gapWidth = 2;    // width of the designed gaps of blocks (1 hard .. 3 easy)
  bool shaft = false;  // block gaps line up into one open shaft instead of a staggered dig
  Role background = B;
  bool gold = false;  // pictures may use gold cells
  Rng* rng = nullptr;
};

struct Motif {
  const char* name;
  Family family;
  int firstLevel;  // the motif appears from this level on
  void (*draw)(Canvas&, const MotifParams&);
};

const std::vector<Motif>& motifs();
const Motif* motifByName(const std::string& name);

// A number drawn in gold digits into a grey block, for the milestone levels 50 .. 950.
void drawNumber(Canvas& k, int number, const MotifParams& p);

}  // namespace levelgen
