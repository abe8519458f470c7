// The games service's own screens: a tall panel cut in three (its caps are opaque, so a scrolled list
// slides under them), the achievements' pictures and the unlock pop-up's plate.
#include <cmath>
#include <string>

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

void drawAchievement(cairo_t* cr, double w, double h, int index) {
  const AchievementLook a = lookOf(index);
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  const Rgb rim = kRim[a.tier];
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
  const Rgb face = a.rows == 0 ? hex(0xE0A21E) : kRowColour[std::clamp(a.rows, 1, 4)];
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
    setColor(cr, pal::kWhite, 0.95);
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
    setColor(cr, pal::kWhite, 0.92);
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

}  // namespace

void addServiceScreenSprites(SpriteList& out) {
  out.push_back({"svc_panel_top", {700, 280}, drawTallPanel, 0, true});
  out.push_back({"svc_panel_mid", {700, 400}, drawTallPanel, 1, true});
  out.push_back({"svc_panel_bottom", {700, 180}, drawTallPanel, 2, true});
  for (int i = 1; i <= 24; ++i) out.push_back({numbered("achv_", i), {96, 96}, drawAchievement, i});
  out.push_back({"svc_popup", {600, 110}, drawPopupPlate, 0, true});
}

}  // namespace art::detail
