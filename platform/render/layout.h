#pragma once
// Where the UI layout lands on a picture of some pixel size: the layout keeps its own aspect and is
// centred with bars on the spare sides (letterboxing).
#include "engine/world.h"

namespace render {

// The layout in UI units: contentHeight() of the UI root high, 768·screenWid wide (before the
// first scene has worked out screenWid, as wide as the world's screen at that height).
struct Layout {
  double width = 720;
  double height = 1280;
};
Layout layoutOf(const eng::World& w);

// The layout's place in a picture of pixelWidth × pixelHeight: `scale` pixels per UI unit and the
// rectangle it fills, in pixels from the top-left corner.
struct Viewport {
  double scale = 1;
  double x = 0, y = 0, width = 0, height = 0;
};
Viewport fitViewport(const Layout& l, int pixelWidth, int pixelHeight);

}  // namespace render
