/*
 * Draws a label in two passes: the text is measured on a throwaway 1x1 cairo surface, then drawn
 * into a buffer sized from that measurement. Both public functions clip and sanitize the text
 * alike and build their styles through styleFor. No state is kept between calls.
 */
#include "art/text_render.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "art/text_layout.h"

namespace art {
namespace {

constexpr size_t kMaxBytes = 4096;
constexpr double kMaxFontPx = 512;
constexpr int kMaxSide = 8192;

text::Style styleFor(double px, uint32_t rgba, bool bold, bool shadow) {
  text::Style st;
  st.size = px;
  st.bold = bold;
  // Each channel becomes a fraction: 0xFF000080 gives red 1, green 0, blue 0 and alpha about 0.5.
  st.fill = {((rgba >> 24) & 0xFF) / 255.0, ((rgba >> 16) & 0xFF) / 255.0, ((rgba >> 8) & 0xFF) / 255.0};
  st.alpha = (rgba & 0xFF) / 255.0;
  // The shadow offset grows with the text, 2.4 at 40 px, but is never under 1 when a shadow is
  // wanted.
  st.shadow = shadow ? std::max(1.0, px * 0.06) : 0.0;
  st.shadowAlpha = 0.6 * st.alpha;
  return st;
}

}  // namespace

TextImage renderText(const std::string& utf8, double fontPx, uint32_t rgba, bool bold, bool shadow) {
  TextImage img;
  if (utf8.empty() || !std::isfinite(fontPx) || fontPx <= 0) return img;
  // Cutting comes first, so a character split at the byte limit is still repaired by sanitize.
  const std::string clipped = text::sanitize(std::string_view(utf8).substr(0, kMaxBytes));
  double px = std::min(fontPx, kMaxFontPx);

  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* probe = cairo_create(scratch);
  text::Extent e = text::logicalSize(probe, clipped, styleFor(px, rgba, bold, shadow));
  const double margin = shadow ? std::ceil(px * 0.12) + 1 : 1;
  const double longest = std::max(e.width, e.height) + 2 * margin;
  if (longest > kMaxSide) {
    // The margins don't shrink with the font, so they are taken off the limit: at 100 px with a
    // shadow the margin is 13, and a longest side of 10000 scales px by 8166 / 10000 to about
    // 81.7.
    px *= (kMaxSide - 2 * margin) / longest;
    e = text::logicalSize(probe, clipped, styleFor(px, rgba, bold, shadow));
  }
  cairo_destroy(probe);
  cairo_surface_destroy(scratch);
  if (e.width <= 0 || e.height <= 0) return img;

  const text::Style st = styleFor(px, rgba, bold, shadow);
  img.width = std::clamp(static_cast<int>(std::ceil(e.width + 2 * margin)), 1, kMaxSide);
  img.height = std::clamp(static_cast<int>(std::ceil(e.height + 2 * margin + st.shadow)), 1, kMaxSide);
  // Zero is fully transparent. Cairo draws straight into this vector, so it must not be resized
  // until the surface is destroyed.
  img.argb.assign(static_cast<size_t>(img.width) * img.height, 0u);
  cairo_surface_t* surf =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(img.argb.data()),
                                          CAIRO_FORMAT_ARGB32, img.width, img.height, img.width * 4);
  cairo_t* cr = cairo_create(surf);
  text::drawAt(cr, clipped, margin, margin, st);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  cairo_surface_destroy(surf);
  return img;
}

std::pair<double, double> textSize(const std::string& utf8, double fontPx, bool bold) {
  if (utf8.empty() || !std::isfinite(fontPx) || fontPx <= 0) return {0, 0};
  const std::string clipped = text::sanitize(std::string_view(utf8).substr(0, kMaxBytes));
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* probe = cairo_create(scratch);
  const text::Extent e =
      text::logicalSize(probe, clipped, styleFor(std::min(fontPx, kMaxFontPx), 0xFFFFFFFF, bold, false));
  cairo_destroy(probe);
  cairo_surface_destroy(scratch);
  return {e.width, e.height};
}

}  // namespace art
