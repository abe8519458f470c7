// Backgrounds, the well's glass and frame, preview boxes, panels, cards, list rows and gauges. These are
// laid out at the size they are drawn at, so a scene may stretch them freely.
#include <cmath>
#include <cstdint>
#include <string>

#include "art/draw_glyphs.h"
#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"
#include "art/text_layout.h"

namespace art::detail {
namespace {

// A fixed sequence, so the sky is the same on every run and at every scale.
struct Lcg {
  uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
};

struct SkyTint {
  Rgb glow;
  double glowAlpha;
  double glowY;  // fraction of the height
};
constexpr SkyTint kSkies[] = {
    {pal::kCyan, 0.10, 0.30},     // bg_main
    {hex(0x8A5CE6), 0.22, 0.22},  // bg_title
    {pal::kTeal, 0.16, 0.15},     // bg_stage
    {hex(0xE0524A), 0.14, 0.25},  // bg_battle
    {hex(0x8A5CE6), 0.16, 0.40},  // bg_more
};

void starField(cairo_t* cr, double w, double h, uint32_t seed) {
  Lcg rng{seed};
  const int count = static_cast<int>(std::clamp(w * h / 3600.0, 8.0, 900.0));
  for (int i = 0; i < count; ++i) {
    const double x = rng.next() * w, y = rng.next() * h;
    const double big = rng.next();
    const double r = 0.6 + big * big * 1.8;
    const double a = 0.25 + rng.next() * 0.55;
    kit::circle(cr, x, y, r);
    cairo_set_source_rgba(cr, 0.85, 0.9, 1.0, a * (0.4 + 0.6 * (1 - y / h)));
    cairo_fill(cr);
    if (big > 0.93) {
      kit::star(cr, x, y, r * 4.5, r * 0.7, 4);
      cairo_set_source_rgba(cr, 0.9, 0.95, 1.0, a * 0.5);
      cairo_fill(cr);
    }
  }
}

void drawSky(cairo_t* cr, double w, double h, int look) {
  const SkyTint& t = kSkies[look];
  cairo_rectangle(cr, 0, 0, w, h);
  kit::fillVertical(cr, pal::kSkyTop, pal::kSkyBottom, 0, h);
  cairo_rectangle(cr, 0, 0, w, h);
  kit::fillRadial(cr, w / 2, h * t.glowY, std::max(w, h) * 0.55, t.glow, t.glowAlpha, t.glow, 0.0);
  starField(cr, w, h, 0x5EED0000u + static_cast<uint32_t>(look));
  if (look == 1) {
    // The title: a few soft falling blocks in the distance.
    Lcg rng{77};
    for (int i = 0; i < 14; ++i) {
      const double s = 22 + rng.next() * 22;
      const double x = rng.next() * w, y = rng.next() * h;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, (rng.next() - 0.5) * 0.8);
      kit::roundedRect(cr, -s / 2, -s / 2, s, s, s * 0.16);
      const Rgb c = pal::kBlock[1 + i % 7];
      setColor(cr, c, 0.06 + rng.next() * 0.06);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
  if (look == 2) {
    cairo_rectangle(cr, 0, 0, w, h);
    kit::fillRadial(cr, w, h * 0.7, w * 0.7, pal::kBlue, 0.16, pal::kBlue, 0.0);
  }
}

void drawSolid(cairo_t* cr, double w, double h, int look) {
  cairo_rectangle(cr, 0, 0, w, h);
  if (look == 0) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
  } else {
    setColor(cr, pal::kInk, 0.82);
  }
  cairo_fill(cr);
}

// The well: glass a little lighter than the sky, with a thin cyan edge.
void drawWell(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 1, 1, w - 2, h - 2, 10);
  setColor(cr, pal::kWell, 0.9);
  cairo_fill_preserve(cr);
  setColor(cr, pal::kCyan, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Faint column lines help the eye drop a piece.
  const int cols = std::max(1, static_cast<int>(std::lround(w / 42.0)));
  for (int c = 1; c < cols; ++c) {
    const double x = std::round(w * c / cols) + 0.5;
    cairo_move_to(cr, x, 6);
    cairo_line_to(cr, x, h - 6);
  }
  setColor(cr, pal::kMist, 0.035);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A frame ring around the well; the middle stays open. Nothing changes along x farther than this from
// a side.
constexpr int kFrameInset = 32;
void drawFrame(cairo_t* cr, double w, double h, int) {
  const double b = 12;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  kit::roundedRect(cr, 2, 2, w - 4, h - 4, 18);
  kit::roundedRect(cr, b, b, w - 2 * b, h - 2 * b, 10);
  kit::softShadow(cr, 0, 3, 4, 0.4);
  kit::fillVertical(cr, hex(0x3A4C96), hex(0x1B2456), 2, h - 2, 1.0, true);
  setColor(cr, hex(0x0C1230));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  kit::roundedRect(cr, b - 1, b - 1, w - 2 * b + 2, h - 2 * b + 2, 11);
  setColor(cr, pal::kCyan, 0.75);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  kit::roundedRect(cr, 4.5, 4.5, w - 9, h - 9, 16);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Across the middle of a panel (margin, corner and shadow all within this of the sides) every column
// is alike.
constexpr int kPanelInset = 64;

// Panels: opaque navy (what is behind never shows through what a panel says), a light 2-unit border and
// a drop shadow. 0 plain, 1 highlighted (gold rim).
void panelBody(cairo_t* cr, double x, double y, double w, double h, double r, bool gold) {
  kit::roundedRect(cr, x, y, w, h, r);
  kit::softShadow(cr, 0, std::min(8.0, h * 0.03), std::min(12.0, h * 0.05), 0.55);
  kit::fillVertical(cr, hex(0x24306A), pal::kNavyDeep, y, y + h, 1.0, true);
  setColor(cr, gold ? pal::kGold : pal::kMist, gold ? 0.95 : 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  kit::roundedRect(cr, x + 5, y + 5, w - 10, h - 10, std::max(0.0, r - 5));
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void drawPanel(cairo_t* cr, double w, double h, int look) {
  const double m = std::min({14.0, w * 0.04, h * 0.04});
  const double r = std::min({28.0, w * 0.12, h * 0.2});
  panelBody(cr, m, m * 0.6, w - 2 * m, h - 2 * m, r, look == 1);
}

// A toast: an opaque navy pill with a cyan rim, lifted by a soft shadow, that a short message sits on.
void drawToast(cairo_t* cr, double w, double h, int) {
  const double m = std::min(8.0, h * 0.1);
  kit::roundedRect(cr, m, m * 0.6, w - 2 * m, h - 2 * m, std::min(36.0, (h - 2 * m) / 2));
  kit::softShadow(cr, 0, 4, 6, 0.6);
  kit::fillVertical(cr, hex(0x2A3778), pal::kNavyDeep, m * 0.6, h - m * 1.4, 1.0, true);
  setColor(cr, pal::kCyan, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// A darker inset well inside panels (score block, list area).
void drawInset(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 1, 1, w - 2, h - 2, std::min(16.0, h / 2));
  setColor(cr, pal::kInk, 0.45);
  cairo_fill_preserve(cr);
  setColor(cr, pal::kCyan, 0.35);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Preview boxes for the next and the held piece, with a caption tab (0 none, 1 NEXT, 2 HOLD).
void drawPreviewBox(cairo_t* cr, double w, double h, int caption) {
  const double top = caption ? 26 : 2;
  kit::roundedRect(cr, 2, top, w - 4, h - top - 2, 14);
  kit::softShadow(cr, 0, 3, 4, 0.35);
  setColor(cr, pal::kWell, 0.9);
  cairo_fill_preserve(cr);
  setColor(cr, pal::kCyan, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (!caption) return;
  const double tw = std::min(w - 24, 96.0);
  kit::roundedRect(cr, (w - tw) / 2, 6, tw, 34, 17);
  kit::fillVertical(cr, shade(pal::kCyan, 0.2), shade(pal::kBlue, -0.2), 6, 40, 1.0, true);
  setColor(cr, shade(pal::kBlue, -0.5));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  text::Style st;
  st.size = 19;
  st.outline = 1.5;
  st.outlineColor = shade(pal::kBlue, -0.6);
  text::drawInBox(cr, caption == 1 ? "NEXT" : "HOLD", (w - tw) / 2 + 6, 6, tw - 12, 34, st);
}

// The heads-up pill behind score numbers.
void drawHudPill(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 2, 2, w - 4, h - 4, std::min(22.0, h / 2 - 2));
  setColor(cr, pal::kInk, 0.55);
  cairo_fill_preserve(cr);
  setColor(cr, pal::kCyan, 0.45);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Gauges: 0 the trough, 1 the fill (the toolkit's fill amount cuts it from the left).
void drawGauge(cairo_t* cr, double w, double h, int fill) {
  const double r = h / 2 - 1;
  kit::roundedRect(cr, 1, 1, w - 2, h - 2, r);
  if (fill) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.18, 0.75, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, pal::kCyan.r, pal::kCyan.g, pal::kCyan.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    kit::gloss(cr, 1, 1, w - 2, h - 2, 0.45);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  } else {
    setColor(cr, pal::kInk, 0.7);
    cairo_fill_preserve(cr);
    setColor(cr, pal::kMist, 0.35);
  }
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Player cards and list rows: 0 card, 1 in-game card, 2 row, 3 the own row (gold rim).
void drawCard(cairo_t* cr, double w, double h, int look) {
  const double r = std::min(22.0, h * 0.25);
  panelBody(cr, 3, 2, w - 6, h - 7, r, look == 3);
  if (look == 0 || look == 1) {
    // The avatar well on the left.
    const double s = h - 30;
    kit::roundedRect(cr, 14, (h - 5 - s) / 2, s, s, 12);
    setColor(cr, pal::kInk, 0.5);
    cairo_fill_preserve(cr);
    setColor(cr, pal::kCyan, 0.4);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

// The pad's plate: a frosted rounded shape behind the arrows.
void drawPadBase(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 4, 4, w - 8, h - 8, std::min(w, h) * 0.3);
  setColor(cr, pal::kInk, 0.35);
  cairo_fill_preserve(cr);
  setColor(cr, pal::kCyan, 0.3);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void drawDivider(cairo_t* cr, double w, double h, int) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, pal::kMist.r, pal::kMist.g, pal::kMist.b, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_rectangle(cr, 0, h / 2 - 1, w, 2);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The house advert's banner strip and its "AD" tag; the advert's app icon and words go on top.
void drawAdBanner(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 1, 1, w - 2, h - 2, std::min(14.0, h / 4));
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.22, 0.72);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.16, 0.42, 0.86);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  kit::gloss(cr, 1, 1, w - 2, h - 2, 0.25);
  setColor(cr, pal::kWhite, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  starField(cr, w, h, 99);
}

void drawAdTag(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 1, 1, w - 2, h - 2, 5);
  kit::fillVertical(cr, hex(0xFFE27A), pal::kGoldDeep, 1, h - 1);
  text::Style st;
  st.size = h * 0.6;
  st.fill = pal::kInk;
  text::drawInBox(cr, "AD", 2, 1, w - 4, h - 2, st);
}

}  // namespace

void addPanelSprites(SpriteList& out) {
  constexpr const char* kSkyNames[] = {"bg_main", "bg_title", "bg_battle"};
  for (int i = 0; i < 3; ++i) {
    out.push_back({kSkyNames[i], {768, 1280}, drawSky, i, true});
    out.back().opaque = true;
  }
  out.push_back({"px_white", {8, 8}, drawSolid, 0, true, true});
  out.push_back({"bg_blind", {64, 64}, drawSolid, 1, true, true});
  out.push_back({"well_bg", {462, 798}, drawWell, 0, true});
  out.push_back({"board_frame", {486, 822}, drawFrame, 0, true});
  // The frame and the panels change only near their sides (corners, shadow): across the middle every
  // column is the same.
  out.back().sliceInset = kFrameInset;
  out.push_back({"box_preview", {150, 130}, drawPreviewBox, 0, true});
  out.push_back({"box_next", {150, 160}, drawPreviewBox, 1, true});
  out.push_back({"box_hold", {150, 160}, drawPreviewBox, 2, true});
  out.push_back({"panel_bg", {640, 760}, drawPanel, 0, true});
  out.back().sliceInset = kPanelInset;
  out.push_back({"panel_small", {560, 360}, drawPanel, 0, true});
  out.back().sliceInset = kPanelInset;
  out.push_back({"panel_wide", {700, 240}, drawPanel, 0, true});
  out.back().sliceInset = kPanelInset;
  out.push_back({"panel_gold", {640, 760}, drawPanel, 1, true});
  out.back().sliceInset = kPanelInset;
  out.push_back({"toast_bg", {480, 88}, drawToast, 0, true});
  out.push_back({"panel_inset", {500, 160}, drawInset, 0, true});
  out.push_back({"panel_score", {300, 96}, drawHudPill, 0, true});
  out.push_back({"panel_mission", {260, 220}, drawHudPill, 0, true});
  out.push_back({"gauge_bg", {240, 24}, drawGauge, 0, true});
  out.push_back({"gauge_fill", {240, 24}, drawGauge, 1, true});
  out.push_back({"card_player", {360, 170}, drawCard, 0, true});
  out.push_back({"card_small", {230, 100}, drawCard, 1, true});
  out.push_back({"row_bg", {620, 96}, drawCard, 2, true});
  out.push_back({"row_bg_me", {620, 96}, drawCard, 3, true});
  out.push_back({"pad_base", {360, 300}, drawPadBase, 0, true});
  out.push_back({"line_divider", {500, 6}, drawDivider, 0, true});
  out.push_back({"ad_banner", {640, 100}, drawAdBanner, 0, true});
  out.push_back({"ad_tag", {44, 26}, drawAdTag, 0});
}

}  // namespace art::detail
