/*
 * Draws a world into a picture in memory, then saves it as a PNG or copies a rectangle of it out
 * as RGB bytes. Each call draws the whole frame, however small the rectangle, and frees the
 * picture on return.
 */
#include "platform/render/offscreen.h"

#include <cairo.h>

#include <memory>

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

bool readFramePixels(Renderer& r, const eng::World& w, int pw, int ph, int x, int y, int cw, int ch,
                     std::vector<uint8_t>& rgb) {
  // Tested before drawing, so a rectangle outside the picture costs no frame and leaves rgb as it
  // was.
  if (cw <= 0 || ch <= 0 || x < 0 || y < 0 || x + cw > pw || y + ch > ph) return false;
  Image img = Image::blank(pw, ph);
  if (!img) return false;
  cairo_t* cr = cairo_create(img.surface());
  r.drawWorld(cr, pw, ph, w);
  cairo_destroy(cr);
  cairo_surface_flush(img.surface());
  const unsigned char* data = cairo_image_surface_get_data(img.surface());
  const int stride = cairo_image_surface_get_stride(img.surface());
  rgb.assign(static_cast<size_t>(cw) * ch * 3, 0);
  // With ph 100, y 10 and ch 20, top is 70: rows 70 to 89 are copied and 10 remain below.
  const int top = ph - y - ch;  // the rectangle's first row, counted from the top
  for (int row = 0; row < ch; ++row) {
    const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(top + row) * stride);
    uint8_t* dst = rgb.data() + static_cast<size_t>(row) * cw * 3;
    for (int col = 0; col < cw; ++col) {
      // The frame is opaque, so premultiplied and straight colours agree.
      const uint32_t px = src[x + col];
      // A Cairo pixel is one 32-bit number with red in bits 16 to 23, so shifting works on either
      // byte order.
      dst[3 * col] = static_cast<uint8_t>(px >> 16);
      dst[3 * col + 1] = static_cast<uint8_t>(px >> 8);
      dst[3 * col + 2] = static_cast<uint8_t>(px);
    }
  }
  return true;
}

void installFrameReader(eng::World& w) {
  // The hook shares ownership of this renderer, so its caches last from one call to the next.
  auto renderer = std::make_shared<Renderer>();
  // Held as a bare pointer: w must stay at this address while the hook can be called. Its screen
  // size is read at each call, so a change is followed.
  eng::World* world = &w;
  w.app.readPixels = [renderer, world](int x, int y, int cw, int ch, std::vector<uint8_t>& rgb) {
    return readFramePixels(*renderer, *world, world->screenWidth, world->screenHeight, x, y, cw, ch, rgb);
  };
}

}  // namespace render
