#pragma once
// Inside the sprite catalog: what each drawing file contributes.
#include <cairo.h>

#include <string>
#include <vector>

#include "art/sprite_catalog.h"

namespace art::detail {

// Draws one sprite into (0,0)-(w,h). For a fixed-layout sprite w and h are its natural size (the catalog
// scales the context); a stretchable one gets the size it is asked for and lays itself out in it.
using DrawFn = void (*)(cairo_t* cr, double w, double h, int arg);

struct SpriteEntry {
  std::string name;
  SpriteSize size;
  DrawFn draw;
  int arg = 0;
  bool stretch = false;
  bool solid = false;  // one flat colour all over: painted as a filled box, never kept as a picture
  // When set, the width is the text's and is measured when the size is first needed: measuring
  // every language's words at start would open the Korean and Japanese fonts for nothing.
  int (*measureWidth)(int arg) = nullptr;
  // Stretchable sprites whose columns are all alike except near the sides: how near (units).
  int sliceInset = 0;
  // Every pixel fully covered (the skies): nothing under it ever shows through.
  bool opaque = false;
};
using SpriteList = std::vector<SpriteEntry>;

// "stem" followed by a number, as the game builds sprite names.
inline std::string numbered(const std::string& stem, int n) {
  std::string s = stem;
  s += std::to_string(n);
  return s;
}

// One per drawing file; each appends its sprites in a fixed order.
void addBlockSprites(SpriteList& out);
void addEffectSprites(SpriteList& out);
void addButtonSprites(SpriteList& out);
void addPanelSprites(SpriteList& out);
void addTitleSprites(SpriteList& out);
void addIconSprites(SpriteList& out);
void addFlagSprites(SpriteList& out);
void addAppIconSprites(SpriteList& out);
void addServiceScreenSprites(SpriteList& out);

// Every sprite of every drawing file, in the order of the family table (art/sprite_names.cpp).
SpriteList allSprites();

// Every text the word pictures show, in all three languages (for checking that the fonts cover them).
std::vector<std::string> allWords();

// The codes that have a flag of their own; any other "<code>-hd" shows the globe ("-hd").
bool hasOwnFlag(const std::string& code);

}  // namespace art::detail
