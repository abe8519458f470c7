#include "platform/render/offscreen.h"

#include <cairo.h>

#include "platform/render/image.h"
#include "platform/render/renderer.h"

namespace render {

bool writeScreenshot(Renderer& r, const eng::World& w, int pw, int ph, const std::string& path,
                     std::string& error) {
  Image img = Image::blank(pw, ph);
  if (!img) {
    error = "cannot draw a picture of " + std::to_string(pw) + "x" + std::to_string(ph);
    return false;
  }
  cairo_t* cr = cairo_create(img.surface());
  r.drawWorld(cr, pw, ph, w);
  cairo_destroy(cr);
  cairo_surface_flush(img.surface());
  cairo_status_t st = cairo_surface_write_to_png(img.surface(), path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path + ": " + cairo_status_to_string(st);
    return false;
  }
  return true;
}

}  // namespace render
