#pragma once
// The sprite catalog: every sprite name the game can set, drawn by code with Cairo and Pango.
// Names and the art direction are listed in art/sprite_names.cpp.
#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

namespace art {

// Natural size in UI units (the screen is 1280 units high).
struct SpriteSize {
  int width;
  int height;
};

// True for every name the catalog can draw, generated families included ("class_1_37", "block_3",
// "zz-hd"), and for the forms the game's own name rules produce (a pressed look "…2" of any sprite,
// a language ending "_kr" / "_jp" / "_en" on any sprite, a stem with no language code).
bool hasSprite(const std::string& name);

// The concrete catalog name that `name` is drawn as (itself for a name of knownSpriteNames()); the
// atlas holds only those, so a renderer looks sprites up by this name. Empty for an unknown name.
std::optional<std::string> canonicalSpriteName(const std::string& name);

std::optional<SpriteSize> spriteSize(const std::string& name);

// The colour (r, g, b, a, not premultiplied) of a sprite that is one flat colour all over (a white
// pixel, a dark cover), which a renderer can fill instead of keeping a picture; nullopt for others.
struct SolidColor {
  double r, g, b, a;
};
std::optional<SolidColor> solidColor(const std::string& name);

// For a stretchable sprite whose columns are all alike except within this many units of its left and
// right sides (a panel, the well's frame), that distance, so a renderer may keep the two ends and one
// column between them; 0 for the others.
int spriteSliceInset(const std::string& name);

// True for a sprite that covers its whole box with no see-through pixel (a sky, a flat colour of full
// alpha): a renderer need not draw what lies under it.
bool spriteOpaque(const std::string& name);

// Every concrete name (families expanded), in a fixed order; for tests and atlas building.
const std::vector<std::string>& knownSpriteNames();

// Draws the sprite filling (0,0)-(w,h) of the current user space (y down). Returns false for an
// unknown name and draws nothing; a known name with an empty or non-finite size draws nothing.
bool drawSprite(cairo_t* cr, const std::string& name, double w, double h);

}  // namespace art
