#pragma once
// Drawing without a display: the world's current frame into a PNG file.
#include <string>

#include "engine/world.h"

namespace render {

class Renderer;

// Draws the world at pixelWidth × pixelHeight into `path`. False with the reason in `error`.
bool writeScreenshot(Renderer& r, const eng::World& w, int pixelWidth, int pixelHeight,
                     const std::string& path, std::string& error);

}  // namespace render
