// The games service's own screens: a tall panel cut in three (its caps are opaque, so a scrolled list
// slides under them), the achievements' pictures and the unlock pop-up's plate.
#include <cmath>
#include <cstdlib>
#include <string>

#include "art/draw_glyphs.h"
#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"
#include "art/text_layout.h"

namespace art::detail {
namespace {

constexpr double kSide = 6;     // the panel's margin to its border, the same on all three parts
constexpr double kRadius = 28;  // its corners
constexpr Rgb kCapTop = hex(0x24306A);

void sideLines(cairo_t* cr, double w, double y0, double y1) {
  cairo_move_to(cr, kSide, y0);
  cairo_line_to(cr, kSide, y1);
  cairo_move_to(cr, w - kSide, y0);
  cairo_line_to(cr, w - kSide, y1);
  setColor(cr, pal::kMist, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, kSide + 5, y0);
  cairo_line_to(cr, kSide + 5, y1);
  cairo_move_to(cr, w - kSide - 5, y0);
  cairo_line_to(cr, w - kSide - 5, y1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// An open-ended rounded shape: rounded at the top (part 0) or at the bottom (part 2), square at the
// other end, which runs past the sprite's edge so the parts join without a seam.
void capPath(cairo_t* cr, double w, double h, bool top, double inset) {
  const double x0 = kSide + inset, x1 = w - kSide - inset, r = std::max(0.0, kRadius - inset);
  if (top) {
    const double y0 = 2 + inset;
    cairo_move_to(cr, x0, h + 2);
    cairo_line_to(cr, x0, y0 + r);
    cairo_arc(cr, x0 + r, y0 + r, r, kit::kPi, 1.5 * kit::kPi);
    cairo_line_to(cr, x1 - r, y0);
    cairo_arc(cr, x1 - r, y0 + r, r, 1.5 * kit::kPi, 2 * kit::kPi);
    cairo_line_to(cr, x1, h + 2);
  } else {
    const double y1 = h - 8 - inset;
    cairo_move_to(cr, x0, -2);
    cairo_line_to(cr, x0, y1 - r);
    cairo_arc_negative(cr, x0 + r, y1 - r, r, kit::kPi, 0.5 * kit::kPi);
    cairo_line_to(cr, x1 - r, y1);
    cairo_arc_negative(cr, x1 - r, y1 - r, r, 0.5 * kit::kPi, 0);
    cairo_line_to(cr, x1, -2);
  }
}

// 0 the top cap (header), 1 the middle (behind the list), 2 the bottom cap (footer).
void drawTallPanel(cairo_t* cr, double w, double h, int part) {
  if (part == 1) {
    cairo_rectangle(cr, kSide, -1, w - 2 * kSide, h + 2);
    setColor(cr, pal::kNavy);
    cairo_fill(cr);
    sideLines(cr, w, -1, h + 1);
    return;
  }
  const bool top = part == 0;
  capPath(cr, w, h, top, 0);
  cairo_close_path(cr);
  if (top)
    kit::fillVertical(cr, kCapTop, pal::kNavy, 2, h);
  else
    kit::fillVertical(cr, pal::kNavy, mix(pal::kNavy, pal::kNavyDeep, 0.6), 0, h - 8);
  capPath(cr, w, h, top, 0);
  setColor(cr, pal::kMist, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  capPath(cr, w, h, top, 5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  if (!top) {
    // The panel's shadow falls below its bottom edge.
    cairo_rectangle(cr, kSide + kRadius, h - 7, w - 2 * (kSide + kRadius), 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
  }
}

// ---- Achievement pictures, by index 1..24 (as the hub numbers them) ----

constexpr Rgb kRowColour[5] = {hex(0), pal::kTeal, pal::kGreen, pal::kBlue, pal::kPurple};
// Rims by how hard the count is: bronze, silver, gold.
constexpr Rgb kRim[3] = {hex(0xC8803E), hex(0xC4CDE0), hex(0xF2BE32)};

struct AchievementLook {
  int rows;   // 0 for a score achievement
  int times;  // the score in thousands for a score achievement
  int tier;   // 0..2
};

AchievementLook lookOf(int index) {
  static constexpr int kScores[] = {1, 3, 5, 10, 30, 50};
  if (index >= 1 && index <= 6) return {0, kScores[index - 1], (index - 1) / 2};
  if (index >= 7 && index <= 12) {
    const int k = index - 7;  // 2x5 2x10 3x5 3x10 4x5 4x10
    return {2 + k / 2, k % 2 ? 10 : 5, k % 2};
  }
  const int k = std::clamp(index - 13, 0, 11);  // 1x30 1x100 1x300 2x30 ...
  static constexpr int kTimes[] = {30, 100, 300};
  return {1 + k / 3, kTimes[k % 3], k % 3};
}

// A locked achievement's picture (index below 0): the same badge in greys, so a gold rim never says
// "won" before it is.
void drawAchievement(cairo_t* cr, double w, double h, int index) {
  const bool locked = index < 0;
  const auto ink = [locked](Rgb c) {
    if (!locked) return c;
    const double y = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return Rgb{y * 0.8, y * 0.82, y * 0.88};
  };
  const AchievementLook a = lookOf(std::abs(index));
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  const Rgb rim = ink(kRim[a.tier]);
  // The rim: a toothed ring for score medals, a round one for row badges.
  if (a.rows == 0)
    kit::star(cr, cx, cy, r, r * 0.86, 16);
  else
    kit::circle(cr, cx, cy, r);
  kit::softShadow(cr, 0, 2, 3, 0.45);
  kit::fillVertical(cr, shade(rim, 0.45), shade(rim, -0.25), cy - r, cy + r, 1.0, true);
  setColor(cr, shade(rim, -0.55));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  const double ir = r * 0.74;
  kit::circle(cr, cx, cy, ir);
  const Rgb face = ink(a.rows == 0 ? hex(0xE0A21E) : kRowColour[std::clamp(a.rows, 1, 4)]);
  kit::fillVertical(cr, shade(face, 0.25), shade(face, -0.35), cy - ir, cy + ir, 1.0, true);
  setColor(cr, shade(face, -0.6), 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  text::Style st;
  st.outline = 2;
  st.outlineColor = shade(face, -0.7);
  if (a.rows == 0) {
    // A star and the score in thousands.
    kit::star(cr, cx, cy - ir * 0.28, ir * 0.42, ir * 0.18, 5);
    setColor(cr, ink(pal::kWhite), 0.95);
    cairo_fill(cr);
    st.size = ir * 0.5;
    text::drawInBox(cr, std::to_string(a.times) + "K", cx - ir, cy + ir * 0.05, 2 * ir, ir * 0.8, st);
    return;
  }
  // The rows cleared at once as little bars, and how many times below.
  const double bw = ir * 1.0, bh = ir * 0.16, gap = ir * 0.07;
  const double total = a.rows * bh + (a.rows - 1) * gap;
  double y = cy - ir * 0.2 - total / 2;
  for (int i = 0; i < a.rows; ++i) {
    kit::roundedRect(cr, cx - bw / 2, y, bw, bh, bh / 2.5);
    setColor(cr, ink(pal::kWhite), 0.92);
    cairo_fill(cr);
    y += bh + gap;
  }
  st.size = ir * 0.42;
  text::drawInBox(cr, "\u00D7" + std::to_string(a.times), cx - ir, cy + ir * 0.32, 2 * ir, ir * 0.6, st);
}

// The unlock pop-up's plate: a dark pill with a gold rim.
void drawPopupPlate(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 4, 3, w - 8, h - 9, (h - 9) / 2);
  kit::softShadow(cr, 0, 4, 5, 0.5);
  kit::fillVertical(cr, hex(0x2A3674), pal::kNavyDeep, 3, h - 6, 0.96, true);
  setColor(cr, pal::kGold, 0.95);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// ---- The house adverts' pictures of this game's modes: a tile with a small scene of the mode ----

void miniBlock(cairo_t* cr, double x, double y, double s, int kind) {
  kit::roundedRect(cr, x, y, s, s, s * 0.18);
  const Rgb c = pal::kBlock[kind];
  kit::fillVertical(cr, shade(c, 0.3), shade(c, -0.2), y, y + s, 1.0, true);
  setColor(cr, shade(c, -0.5));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// 0 level mode (a well with a goal star), 1 arcade (rows rising under an arrow), 2 battle (two wells
// and a bolt between).
void drawModePromo(cairo_t* cr, double w, double h, int mode) {
  static constexpr Rgb kTile[] = {pal::kGreen, pal::kOrange, pal::kRed};
  const Rgb tile = kTile[mode];
  kit::roundedRect(cr, 4, 4, w - 8, h - 8, w * 0.2);
  kit::softShadow(cr, 0, 3, 4, 0.45);
  kit::fillVertical(cr, shade(tile, 0.25), shade(tile, -0.35), 4, h - 4, 1.0, true);
  setColor(cr, shade(tile, -0.6));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  const double s = w / 9;
  if (mode == 0) {
    kit::roundedRect(cr, w * 0.22, h * 0.2, w * 0.56, h * 0.64, 6);
    setColor(cr, pal::kWell, 0.85);
    cairo_fill(cr);
    const int kinds[] = {1, 2, 3, 5, 6, 7, 4, 2};
    for (int i = 0; i < 8; ++i)
      miniBlock(cr, w * 0.25 + (i % 4) * s * 1.08, h * 0.58 + (i / 4) * s * 1.08, s, kinds[i]);
    miniBlock(cr, w * 0.25 + s * 1.08, h * 0.3, s, 6);
    kit::star(cr, w * 0.74, h * 0.26, w * 0.17, w * 0.075, 5);
    kit::fillVertical(cr, hex(0xFFE27A), pal::kGoldDeep, h * 0.1, h * 0.42, 1.0, true);
    setColor(cr, shade(pal::kGoldDeep, -0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  } else if (mode == 1) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c)
        if ((r * 5 + c) % 4 != 3) miniBlock(cr, w * 0.2 + c * s * 1.1, h * 0.72 - r * s * 1.1, s, 9);
    miniBlock(cr, w * 0.31, h * 0.38, s, 4);
    miniBlock(cr, w * 0.31 + s * 1.1, h * 0.38, s, 4);
    drawGlyph(cr, Glyph::ArrowUp, w * 0.72, h * 0.36, w * 0.32, pal::kWhite);
  } else {
    for (int side = 0; side < 2; ++side) {
      const double x = side ? w * 0.58 : w * 0.14;
      kit::roundedRect(cr, x, h * 0.24, w * 0.28, h * 0.56, 5);
      setColor(cr, pal::kWell, 0.85);
      cairo_fill(cr);
      for (int i = 0; i < 4; ++i)
        miniBlock(cr, x + w * 0.02 + (i % 2) * s * 1.1, h * 0.56 + (i / 2) * s * 1.1, s,
                  side ? 5 + i % 2 : 1 + i % 2);
    }
    drawGlyph(cr, Glyph::Bolt, w * 0.5, h * 0.46, w * 0.34, hex(0xFFE27A));
  }
}

}  // namespace

void addServiceScreenSprites(SpriteList& out) {
  constexpr const char* kPromos[] = {"promo_level", "promo_arcade", "promo_battle"};
  for (int i = 0; i < 3; ++i) out.push_back({kPromos[i], {128, 128}, drawModePromo, i});
  out.push_back({"svc_panel_top", {700, 280}, drawTallPanel, 0, true});
  out.push_back({"svc_panel_mid", {700, 400}, drawTallPanel, 1, true});
  out.push_back({"svc_panel_bottom", {700, 180}, drawTallPanel, 2, true});
  for (int i = 1; i <= 24; ++i) out.push_back({numbered("achv_", i), {96, 96}, drawAchievement, i});
  for (int i = 1; i <= 24; ++i) out.push_back({numbered("achv_locked_", i), {96, 96}, drawAchievement, -i});
  out.push_back({"svc_popup", {600, 110}, drawPopupPlate, 0, true});
}

}  // namespace art::detail
