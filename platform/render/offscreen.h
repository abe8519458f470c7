#pragma once
// Drawing without a display: the world's current frame into a PNG file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/world.h"

namespace render {

class Renderer;

// Draws the world at pixelWidth × pixelHeight into `path`. False with the reason in `error`.
bool writeScreenshot(Renderer& r, const eng::World& w, int pixelWidth, int pixelHeight,
                     const std::string& path, std::string& error);

// Draws the world at pixelWidth × pixelHeight and copies out the rectangle at (x, y) from the
// bottom-left corner, width × height, as 24-bit RGB rows top first. False when the rectangle does
// not lie inside the picture.
bool readFramePixels(Renderer& r, const eng::World& w, int pixelWidth, int pixelHeight, int x, int y,
                     int width, int height, std::vector<uint8_t>& rgb);
// Gives the world's readPixels hook a renderer of its own, drawing at the world's screen size.
void installFrameReader(eng::World& w);

}  // namespace render
