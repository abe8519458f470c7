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

// Every text is laid out at one size, on a context of this thread's own with no transformation,
// and its outline scaled into place. Pango and Cairo keep fonts, glyph outlines and shaping caches
// for each size and scale a text has been drawn at; laid out this way there is one set a thread,
// whatever the window's scale and however far a text is shrunk into its box. The outlines are
// unhinted and the glyphs placed without rounding, so the scaled text is the text at its size.
constexpr double kLayoutPx = 64;

struct Scratch {
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = nullptr;
  Scratch() {
    context = pango_cairo_create_context(cr);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, fo);
    cairo_font_options_destroy(fo);
    pango_context_set_round_glyph_positions(context, FALSE);
  }
  ~Scratch() {
    g_object_unref(context);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// The text laid out at kLayoutPx; `scale` takes its sizes to the style's.
struct Laid {
  PangoLayout* layout = nullptr;
  double scale = 1;
  Laid(const std::string& clean, const Style& s) : layout(pango_layout_new(scratch().context)) {
    scale = std::max(1.0, s.size) / kLayoutPx;
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, fontFamiliesFor(clean).c_str());
    pango_font_description_set_weight(desc, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(desc, kLayoutPx * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, clean.c_str(), static_cast<int>(clean.size()));
  }
  ~Laid() { g_object_unref(layout); }
  Laid(const Laid&) = delete;
  Laid& operator=(const Laid&) = delete;

  struct Rect {
    double x, y, w, h;
  };
  // Ink or logical box at the style's size.
  Rect box(bool ink) const {
    PangoRectangle inkR, logical;
    pango_layout_get_extents(layout, &inkR, &logical);
    const PangoRectangle& r = ink ? inkR : logical;
    const double k = scale / PANGO_SCALE;
    return {r.x * k, r.y * k, r.width * k, r.height * k};
  }
  // Shadow, rim and fill, the text's origin at (ox, oy) and drawn `grow` times its style's size;
  // (fy, fh) span the gradient.
  void paint(cairo_t* cr, double ox, double oy, double grow, double fy, double fh, const Style& s) const {
    cairo_t* sc = scratch().cr;
    cairo_new_path(sc);
    cairo_move_to(sc, 0, 0);
    pango_cairo_layout_path(sc, layout);
    cairo_path_t* outline = cairo_copy_path(sc);
    cairo_new_path(sc);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, scale * grow, scale * grow);
    cairo_append_path(cr, outline);
    cairo_restore(cr);
    cairo_path_destroy(outline);
    cairo_save(cr);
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
};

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
  bool korean = false, japanese = false, wide = false;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCodePoint(utf8, i);
    korean = korean || isHangul(c);
    japanese = japanese || isJapanese(c);
    wide = wide || (c >= 0x2E80 && c <= 0xFFEF);
  }
  if (korean) return "DejaVu Sans,NanumGothic,IPAGothic";
  if (japanese) return "DejaVu Sans,IPAGothic,NanumGothic";
  if (wide) return "DejaVu Sans,NanumGothic,IPAGothic";
  // Named, the Korean and Japanese fonts would be opened (2 MB) for every text; what DejaVu lacks
  // still comes from the machine's other fonts.
  return "DejaVu Sans";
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

Extent measure(cairo_t*, std::string_view utf8, const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty()) return {};
  const Laid laid(clean, s);
  const Laid::Rect r = laid.box(true);
  return {r.w + 2 * s.outline, r.h + 2 * s.outline + s.shadow};
}

void drawInBox(cairo_t* cr, std::string_view utf8, double bx, double by, double bw, double bh,
               const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty() || bw <= 0 || bh <= 0) return;
  const Laid laid(clean, s);
  Laid::Rect r = laid.box(true);
  const double room_w = bw - 2 * s.outline, room_h = bh - 2 * s.outline - s.shadow;
  double grow = 1;
  if (r.w > room_w || r.h > room_h) {
    grow = std::max(0.05, std::min(room_w / std::max(r.w, 1e-3), room_h / std::max(r.h, 1e-3))) * 0.98;
    r = {r.x * grow, r.y * grow, r.w * grow, r.h * grow};
  }
  const double ox = bx + (bw - r.w) / 2 - r.x;
  const double oy = by + (bh - s.shadow - r.h) / 2 - r.y;
  laid.paint(cr, ox, oy, grow, oy + r.y, r.h, s);
}

Extent logicalSize(cairo_t*, std::string_view utf8, const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty()) return {};
  const Laid::Rect r = Laid(clean, s).box(false);
  return {r.w, r.h};
}

void drawAt(cairo_t* cr, std::string_view utf8, double x, double y, const Style& s) {
  const std::string clean = sanitize(utf8);
  if (clean.empty()) return;
  const Laid laid(clean, s);
  const Laid::Rect r = laid.box(false);
  laid.paint(cr, x - r.x, y - r.y, 1, y, r.h, s);
}

}  // namespace art::text
