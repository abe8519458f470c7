#pragma once
// Packs catalog sprites, drawn at one pixel scale, into a single image for the renderer.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace art {

struct AtlasEntry {
  std::string name;  // the catalog name drawn there (names that resolve to one drawing share it)
  int x, y, w, h;    // pixels
};

struct Atlas {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // premultiplied ARGB32 as cairo makes it, row after row
  std::unordered_map<std::string, AtlasEntry> entries;  // by every requested name the catalog knows
};

// Each sprite gets ceil(natural size × pixelsPerUnit) pixels and 2 clear pixels around it. Unknown
// names are left out. A scale that is not a positive number (or above 64), or an atlas that would
// pass 8192 pixels a side, gives an empty atlas.
Atlas buildAtlas(const std::vector<std::string>& names, double pixelsPerUnit);

}  // namespace art
