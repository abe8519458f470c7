// appicon: the game's desktop icon, drawn by its own art, for the hicolor theme: OUTDIR/NxN/apps/
// quarrow.png at every size the menus ask for, and OUTDIR/scalable/apps/quarrow.svg (the same drawing).
#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "art/sprite_catalog.h"

namespace {

// Renders one catalog sprite through drawTo() into a PNG per icon size, then into a single SVG.
// The first failure ends the program with status 1 and leaves the files already written in place.
constexpr const char* kSprite = "quarrow";

// False when the catalog does not know the sprite or when cairo has recorded an error on the
// surface, which sticks once set.
bool drawTo(cairo_surface_t* s, double side) {
  cairo_t* cr = cairo_create(s);
  const bool known = art::drawSprite(cr, kSprite, side, side);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return known && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: appicon OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    std::filesystem::create_directories(out / size / "apps");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    const std::string path = (out / size / "apps" / "quarrow.png").string();
    // The && keeps a failed drawing from being written: at side 16, 16x16/apps/quarrow.png is only
    // created after drawTo() succeeds.
    const bool ok = drawTo(s, side) && cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) {
      std::fprintf(stderr, "appicon: could not write %s\n", path.c_str());
      return 1;
    }
  }
  std::filesystem::create_directories(out / "scalable" / "apps");
  const std::string svg = (out / "scalable" / "apps" / "quarrow.svg").string();
  cairo_surface_t* s = cairo_svg_surface_create(svg.c_str(), 128, 128);
  const bool ok = drawTo(s, 128);
  // Finishing writes out the rest of the SVG, so a write error may only show in the status read
  // after this, and before the destroy.
  cairo_surface_finish(s);
  const bool written = ok && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!written) {
    std::fprintf(stderr, "appicon: could not write %s\n", svg.c_str());
    return 1;
  }
  return 0;
}
