#pragma once
// Label text as an image: the game's fonts (DejaVu Sans, Nanum Gothic for Korean, IPA Gothic for
// Japanese), for the renderer to upload as a texture.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace art {

struct TextImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // premultiplied ARGB32, row after row, as cairo makes it
};

// Renders UTF-8 text (lines split at "\n", centred) at `fontPx` pixels in the colour 0xRRGGBBAA,
// optionally bold and with a soft dark drop shadow. The image is as tall as the lines (the same for
// every text of one size) and as wide as the longest line. Invalid UTF-8 is repaired; empty text, or a
// size that is not a positive number, gives an empty image. Very long texts are shortened.
TextImage renderText(const std::string& utf8, double fontPx, uint32_t rgba, bool bold, bool shadow);

// The size renderText's lines take at `fontPx` (without margins or shadow): width of the longest line,
// height of all lines.
std::pair<double, double> textSize(const std::string& utf8, double fontPx, bool bold);

}  // namespace art
