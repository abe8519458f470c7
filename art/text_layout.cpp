#include "art/text_layout.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "art/draw_kit.h"

namespace art::text {
namespace {

// Decodes one code point of valid UTF-8 (the text has been sanitised).
char32_t nextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
  if (i + len > s.size()) len = static_cast<int>(s.size() - i);
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += std::max(len, 1);
  return cp;
}

bool isHangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}
bool isJapanese(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xFF01 && c <= 0xFF9F) || (c >= 0x3000 && c <= 0x303F);
}

PangoLayout* makeLayout(cairo_t* cr, const std::string& clean, const Style& s, double size) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  // Unhinted metrics so a sprite looks the same at every atlas scale.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
  cairo_font_options_destroy(fo);
  pango_layout_context_changed(layout);

  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, fontFamiliesFor(clean).c_str());
  pango_font_description_set_weight(desc, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(desc, std::max(1.0, size) * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_text(layout, clean.c_str(), static_cast<int>(clean.size()));
  return layout;
}

void logicalRect(PangoLayout* layout, double& x, double& y, double& w, double& h) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  x = static_cast<double>(logical.x) / PANGO_SCALE;
  y = static_cast<double>(logical.y) / PANGO_SCALE;
  w = static_cast<double>(logical.width) / PANGO_SCALE;
  h = static_cast<double>(logical.height) / PANGO_SCALE;
}

// Shadow, rim and fill of the layout placed with its origin at (ox, oy); (fy, fh) span the gradient.
void paintLayout(cairo_t* cr, PangoLayout* layout, double ox, double oy, double fy, double fh,
                 const Style& s) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, ox, oy);
  pango_cairo_layout_path(cr, layout);
  if (s.shadow > 0)
    kit::softShadow(cr, 0, s.shadow, std::max(1.0, s.shadow * 0.8 + s.outline), s.shadowAlpha);
  if (s.outline > 0) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * s.outline);
    setColor(cr, s.outlineColor, s.outlineAlpha * s.alpha);
    cairo_stroke_preserve(cr);
  }
  if (s.gradient) {
    kit::fillVertical(cr, s.fill, s.fillBottom, fy, fy + fh, s.alpha);
  } else {
    setColor(cr, s.fill, s.alpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void inkRect(PangoLayout* layout, double& x, double& y, double& w, double& h) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  x = static_cast<double>(ink.x) / PANGO_SCALE;
  y = static_cast<double>(ink.y) / PANGO_SCALE;
  w = static_cast<double>(ink.width) / PANGO_SCALE;
  h = static_cast<double>(ink.height) / PANGO_SCALE;
}

}  // namespace

std::string sanitize(std::string_view utf8) {
  gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
  std::string out(valid ? valid : "");
  g_free(valid);
  // Pango stops at a NUL; keep it from cutting the text short.
  std::replace(out.begin(), out.end(), '\0', ' ');
  return out;
}

std::string fontFamiliesFor(std::string_view utf8) {
  bool korean = false, japanese = false;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCodePoint(utf8, i);
    korean = korean || isHangul(c);
    japanese = japanese || isJapanese(c);
  }
  if (korean) return "DejaVu Sans,NanumGothic,IPAGothic";
  if (japanese) return "DejaVu Sans,IPAGothic,NanumGothic";
  return "DejaVu Sans,NanumGothic,IPAGothic";
}

bool fontsCover(std::string_view utf8) {
  const std::string clean = sanitize(utf8);
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, fontFamiliesFor(clean).c_str());
  pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
  pango_font_description_set_absolute_size(desc, 32 * PANGO_SCALE);
  PangoFontset* fonts = pango_font_map_load_fontset(map, ctx, desc, pango_language_get_default());
  bool all = fonts != nullptr;
  for (size_t i = 0; all && i < clean.size();) {
    const char32_t c = nextCodePoint(clean, i);
    if (c <= 0x20) continue;
    PangoFont* f = pango_fontset_get_font(fonts, c);
    all = f && pango_font_has_char(f, static_cast<gunichar>(c));
    if (f) g_object_unref(f);
  }
  if (fonts) g_object_unref(fonts);
  pango_font_description_free(desc);
  g_object_unref(ctx);
  return all;
}

Extent measure(cairo_t* cr, std::string_view utf8, const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty()) return {};
  PangoLayout* layout = makeLayout(cr, clean, s, s.size);
  double x, y, w, h;
  inkRect(layout, x, y, w, h);
  g_object_unref(layout);
  return {w + 2 * s.outline, h + 2 * s.outline + s.shadow};
}

void drawInBox(cairo_t* cr, std::string_view utf8, double bx, double by, double bw, double bh,
               const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty() || bw <= 0 || bh <= 0) return;
  double size = s.size;
  PangoLayout* layout = makeLayout(cr, clean, s, size);
  double x, y, w, h;
  inkRect(layout, x, y, w, h);
  const double room_w = bw - 2 * s.outline, room_h = bh - 2 * s.outline - s.shadow;
  if (w > room_w || h > room_h) {
    const double f = std::max(0.05, std::min(room_w / std::max(w, 1e-3), room_h / std::max(h, 1e-3)));
    size *= f * 0.98;
    g_object_unref(layout);
    layout = makeLayout(cr, clean, s, size);
    inkRect(layout, x, y, w, h);
  }
  const double ox = bx + (bw - w) / 2 - x;
  const double oy = by + (bh - s.shadow - h) / 2 - y;
  paintLayout(cr, layout, ox, oy, oy + y, h, s);
  g_object_unref(layout);
}

Extent logicalSize(cairo_t* cr, std::string_view utf8, const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty()) return {};
  PangoLayout* layout = makeLayout(cr, clean, s, s.size);
  double x, y, w, h;
  logicalRect(layout, x, y, w, h);
  g_object_unref(layout);
  return {w, h};
}

void drawAt(cairo_t* cr, std::string_view utf8, double x, double y, const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty()) return;
  PangoLayout* layout = makeLayout(cr, clean, s, s.size);
  double lx, ly, lw, lh;
  logicalRect(layout, lx, ly, lw, lh);
  paintLayout(cr, layout, x - lx, y - ly, y, lh, s);
  g_object_unref(layout);
}

}  // namespace art::text
