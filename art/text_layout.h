#pragma once
// Text drawn into sprites and label images with Pango: the game's fonts, fitted into a box.
#include <cairo.h>

#include <string>
#include <string_view>

#include "art/palette.h"

namespace art::text {

struct Style {
  double size = 32.0;  // font size in the current user units
  bool bold = true;
  Rgb fill = pal::kWhite;
  double alpha = 1.0;
  bool gradient = false;  // fill from `fill` at the top to `fillBottom`
  Rgb fillBottom = pal::kMist;
  double outline = 0.0;  // width of the rim drawn outside the glyphs
  Rgb outlineColor = pal::kInk;
  double outlineAlpha = 1.0;
  double shadow = 0.0;  // drop of a soft dark shadow; 0 for none
  double shadowAlpha = 0.55;
};

struct Extent {
  double width = 0, height = 0;
};

// "DejaVu Sans" for Latin; with Korean, Japanese or Chinese in the text, Nanum Gothic and IPA Gothic
// after it, the one for the script the text uses first.
std::string fontFamiliesFor(std::string_view utf8);

// True when the installed fonts have a glyph for every character of the text (no missing-glyph boxes).
bool fontsCover(std::string_view utf8);

// Replaces invalid UTF-8 so Pango never sees it.
std::string sanitize(std::string_view utf8);

// Ink size of the text (rim included) at the style's size.
Extent measure(cairo_t* cr, std::string_view utf8, const Style& s);

// Logical size of the text block (line heights, so "a" and "Ag" are equally tall), without rim or shadow.
Extent logicalSize(cairo_t* cr, std::string_view utf8, const Style& s);

// Draws the text with its logical box's top-left corner at (x, y), lines centred in that box.
void drawAt(cairo_t* cr, std::string_view utf8, double x, double y, const Style& s);

// Draws the text centred in the box, lines centred, shrunk to fit when it would not.
void drawInBox(cairo_t* cr, std::string_view utf8, double x, double y, double w, double h, const Style& s);

}  // namespace art::text
