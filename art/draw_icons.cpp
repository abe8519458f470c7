// Badges and icons: the sixty level badges, the row-count badges x1..x9, mission pictures, the star
// currency and the small icons of menus, cards and lists.
#include <array>
#include <cmath>
#include <string>

#include "art/draw_glyphs.h"
#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"
#include "art/text_layout.h"

namespace art::detail {
namespace {

using kit::kPi;

// ---- Level badges: shape and colour step up every ten levels. ----

enum class BadgeShape { Medal, Shield, StarShield, WingedShield, Star, CrownedStar };

// Pairs the outline of a badge with its base colour, from which the gradient, rim and number
// outline are derived.
struct Tier {
  BadgeShape shape;
  Rgb color;
};
// Read by tier index, so the order of the entries decides which ten levels they stand for. Adding
// one also means raising the upper clamp in drawLevelBadge.
constexpr Tier kTiers[] = {
    {BadgeShape::Medal, hex(0xC8803E)},         // 1–10 bronze
    {BadgeShape::Shield, hex(0xAEB9CF)},        // 11–20 silver
    {BadgeShape::StarShield, hex(0xF2BE32)},    // 21–30 gold
    {BadgeShape::WingedShield, hex(0x27B36A)},  // 31–40 emerald
    {BadgeShape::Star, hex(0x3D86F0)},          // 41–50 sapphire
    {BadgeShape::CrownedStar, hex(0xA05CF0)},   // 51–60 amethyst
};

// Expects the shape as the current path and finishes it with shadow, gradient and rim. The closing
// stroke still needs that path and then empties it, so the next shape starts afresh. y0 and y1
// should be the top and bottom of the shape, as they set the span of the gradient.
void badgeFill(cairo_t* cr, Rgb c, double y0, double y1) {
  kit::softShadow(cr, 0, 2, 2.5, 0.45);
  kit::fillVertical(cr, shade(c, 0.4), shade(c, -0.2), y0, y1, 1.0, true);
  setColor(cr, shade(c, -0.55));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Draws one wing outwards from its root at (x, y). dir is 1 or -1 and multiplies the horizontal
// offsets, so the two sides are mirror images. The shape runs from y - 16 to y + 16, the same
// range given to the gradient.
void wing(cairo_t* cr, double x, double y, double dir, Rgb c) {
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x + dir * 10, y - 8, x + dir * 18, y - 12, x + dir * 20, y - 16);
  cairo_curve_to(cr, x + dir * 18, y - 2, x + dir * 14, y + 8, x, y + 16);
  cairo_close_path(cr);
  badgeFill(cr, shade(c, 0.35), y - 16, y + 16);
}

// Draws a badge in layers: the tier's shape first, the level number last. Many coordinates are
// fixed for the 60 by 60 canvas that addIconSprites registers, so another size would need new
// numbers.
void drawLevelBadge(cairo_t* cr, double w, double h, int level) {
  // Level 10 gives (10 - 1) / 10 = 0 and level 11 gives 1, so a tier ends on a round ten. Level 0
  // or below falls into the first tier, and levels above 60 stay in the last.
  const int tierIndex = std::clamp((std::max(level, 1) - 1) / 10, 0, 5);
  const Tier& t = kTiers[tierIndex];
  const double cx = w / 2;
  switch (t.shape) {
    case BadgeShape::Medal:
      kit::circle(cr, cx, h / 2, 24);
      badgeFill(cr, t.color, 6, 54);
      kit::circle(cr, cx, h / 2, 19);
      setColor(cr, shade(t.color, -0.35), 0.6);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      break;
    case BadgeShape::WingedShield:
      // The wings come before the shield because their roots, 14 from the centre, lie under its
      // half-width of 20. The fallthrough then draws the shield on top.
      wing(cr, cx - 14, 26, -1, t.color);
      wing(cr, cx + 14, 26, 1, t.color);
      [[fallthrough]];
    case BadgeShape::Shield:
    case BadgeShape::StarShield:
      kit::shield(cr, cx - 20, 5, 40, 50);
      badgeFill(cr, t.color, 5, 55);
      kit::shield(cr, cx - 15, 10, 30, 40);
      setColor(cr, pal::kWhite, 0.3);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      // Shares the shield code with its neighbours, so the tier's shape has to be asked again here
      // to add the star on the top edge.
      if (t.shape == BadgeShape::StarShield) {
        kit::star(cr, cx, 7, 7, 3, 5);
        badgeFill(cr, hex(0xFFF3B0), 0, 14);
      }
      break;
    case BadgeShape::CrownedStar:
      // The crown is painted before the star it falls through to. Its foot at y 14 overlaps the
      // star's upper point, which starts at about y 8, so the star lies in front.
      cairo_move_to(cr, cx - 14, 14);
      cairo_line_to(cr, cx - 16, 1);
      cairo_line_to(cr, cx - 7, 8);
      cairo_line_to(cr, cx, 0);
      cairo_line_to(cr, cx + 7, 8);
      cairo_line_to(cr, cx + 16, 1);
      cairo_line_to(cr, cx + 14, 14);
      cairo_close_path(cr);
      badgeFill(cr, pal::kGold, 0, 14);
      [[fallthrough]];
    case BadgeShape::Star:
      kit::star(cr, cx, 34, 26, 15, 5);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      badgeFill(cr, t.color, 8, 58);
      break;
  }
  // Moves the number down by 7 on the star shapes, whose body sits lower on the canvas than the
  // shields and the medal.
  const double ny = t.shape == BadgeShape::Star || t.shape == BadgeShape::CrownedStar ? 22 : 15;
  text::Style st;
  // Two digits need a smaller size to fit the 34-wide box.
  st.size = level >= 10 ? 22 : 26;
  st.outline = 2.2;
  st.outlineColor = shade(t.color, -0.7);
  st.shadow = 1.2;
  text::drawInBox(cr, std::to_string(std::max(level, 0)), cx - 17, ny, 34, 28, st);
}

// ---- Row-count badges "x1".."x9": bold and bright with an outline, on a burst. ----

Rgb rowBadgeColor(int n) {
  // Read directly by n, so the first entry is a filler for 0 and n = 1 takes the second. From 5
  // upwards the gold colour applies. A negative n would read before the array; addIconSprites
  // passes 1 to 9.
  constexpr Rgb kColors[] = {pal::kCyan, pal::kCyan, hex(0x7BE35A), pal::kOrange, hex(0xF25CA8)};
  return n < 5 ? kColors[n] : pal::kGold;
}

void drawRowBadge(cairo_t* cr, double w, double h, int n) {
  const Rgb c = rowBadgeColor(n);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // Widens the burst while its path is built. On the 120 by 90 canvas the radius of 43.2 becomes
  // 58.3 sideways, just inside the half-width of 60.
  cairo_scale(cr, 1.35, 1.0);
  kit::star(cr, 0, 0, h * 0.48, h * 0.36, 12);
  // Restored before the stroke, so the widened burst still gets an outline of even thickness. The
  // path itself is not part of the saved state and survives.
  cairo_restore(cr);
  kit::softShadow(cr, 0, 3, 4, 0.4);
  kit::fillVertical(cr, shade(c, 0.35), shade(c, -0.25), 0, h, 1.0, true);
  setColor(cr, pal::kWhite, 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  text::Style st;
  st.size = h * 0.62;
  st.gradient = true;
  st.fill = pal::kWhite;
  st.fillBottom = hex(0xFFF3B0);
  st.outline = h * 0.065;
  st.outlineColor = shade(c, -0.7);
  st.shadow = h * 0.04;
  text::drawInBox(cr, numbered("x", n), w * 0.16, h * 0.1, w * 0.68, h * 0.8, st);
}

// ---- Round icons: a glossy disc with a glyph or a short word. ----

struct DiscIcon {
  // The sprite name under which addIconSprites registers the disc.
  const char* name;
  // Side of the square canvas in pixels.
  int size;
  Rgb color;
  // Glyph::None skips the pictogram.
  Glyph glyph;
  const char* word;  // shown under or instead of the glyph
};

// clang-format off
constexpr DiscIcon kDiscs[] = {
    {"mission_score",   64, pal::kPurple, Glyph::Trophy,   nullptr},
    {"mission_line",    64, pal::kTeal,   Glyph::List,     nullptr},
    {"mission_x2",      64, hex(0x3FAE4A), Glyph::None,    "x2"},
    {"mission_x3",      64, pal::kOrange, Glyph::None,     "x3"},
    {"mission_x4",      64, hex(0xD94A8F), Glyph::None,    "x4"},
    {"mission_done", 64, pal::kGreen, Glyph::Check, nullptr},
    {"icon_video",      64, pal::kPurple, Glyph::Video,    nullptr},
    {"icon_check",      48, pal::kGreen,  Glyph::Check,    nullptr},
    {"icon_lock",       48, pal::kGrey,   Glyph::Lock,     nullptr},
    {"icon_trophy",     64, pal::kGoldDeep, Glyph::Trophy, nullptr},
    {"icon_medal",      64, pal::kGold,   Glyph::Medal,    nullptr},
    {"icon_medal_silver", 64, pal::kSteel, Glyph::Medal,   nullptr},
    {"icon_medal_bronze", 64, hex(0xC27A3A), Glyph::Medal, nullptr},
    {"icon_crown",      64, pal::kPurple, Glyph::Crown,    nullptr},
    {"icon_avatar",     96, pal::kBlue,   Glyph::Person,   nullptr},
    {"icon_achievement", 96, pal::kGoldDeep, Glyph::Medal, nullptr},
    {"icon_achievement_locked", 96, hex(0x4A5170), Glyph::Lock, nullptr},
    {"icon_cloud",      96, pal::kBlue,   Glyph::CloudDown, nullptr},
    {"icon_win",        40, pal::kGreen,  Glyph::None,     "W"},
    {"icon_lose",       40, pal::kRed,    Glyph::None,     "L"},
    {"icon_point",      40, pal::kBlue,   Glyph::None,     "P"},
    {"icon_globe",      64, pal::kTeal,   Glyph::Globe,    nullptr},
};
// clang-format on

void drawDisc(cairo_t* cr, double w, double h, int arg) {
  // arg is the index into kDiscs that addIconSprites stored with the sprite. It is used without a
  // range check.
  const DiscIcon& d = kDiscs[arg];
  // Keeps 3 pixels free around the disc for the rim and shadow, so a 64-pixel icon has a radius of
  // 29.
  const double r = w / 2 - 3;
  kit::circle(cr, w / 2, h / 2, r);
  kit::softShadow(cr, 0, 2, 2.5, 0.4);
  kit::fillVertical(cr, shade(d.color, 0.3), shade(d.color, -0.2), 3, h - 3, 1.0, true);
  kit::gloss(cr, 3, 3, w - 6, h - 6, 0.3);
  setColor(cr, shade(d.color, -0.5));
  // The rim grows with the icon but never gets thinner than 1.5: at 40 pixels the minimum applies,
  // at 96 it is 3.36.
  cairo_set_line_width(cr, std::max(1.5, w * 0.035));
  // The rim goes on after the gloss, and the stroke empties the path, which drawGlyph needs since
  // it would otherwise draw the disc's outline along with the glyph.
  cairo_stroke(cr);
  if (d.glyph != Glyph::None) drawGlyph(cr, d.glyph, w / 2, h / 2, r * 1.15, pal::kWhite);
  // Independent of the glyph test, so an entry with both gets the word painted over the glyph.
  if (d.word) {
    text::Style st;
    st.size = r * 1.1;
    st.outline = std::max(1.5, w * 0.04);
    st.outlineColor = shade(d.color, -0.65);
    text::drawInBox(cr, d.word, w * 0.12, h * 0.12, w * 0.76, h * 0.76, st);
  }
}

// ---- Single pictures. ----

void drawStarIcon(cairo_t* cr, double w, double h, int) {
  // Measures the star in fractions of the canvas, which lets one function serve both the 48 and
  // the 96 pixel sprite.
  kit::star(cr, w / 2, h / 2 + h * 0.04, w * 0.46, w * 0.21, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  kit::softShadow(cr, 0, 2, 2, 0.4);
  kit::fillVertical(cr, hex(0xFFF1A8), hex(0xF0A818), 0, h, 1.0, true);
  setColor(cr, hex(0x9A5A00));
  cairo_set_line_width(cr, std::max(1.5, w * 0.05));
  cairo_stroke(cr);
  // A small translucent star, shifted up and to the left, serves as the highlight.
  kit::star(cr, w / 2 - w * 0.06, h / 2 - h * 0.04, w * 0.16, w * 0.07, 5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_fill(cr);
}

// The top of the classic ladder: a crown on a purple medal with a gold "BEST" band.
void drawBestIcon(cairo_t* cr, double w, double h, int) {
  kit::circle(cr, w / 2, h / 2 - 2, w / 2 - 5);
  kit::softShadow(cr, 0, 2, 3, 0.45);
  kit::fillVertical(cr, shade(pal::kPurple, 0.3), shade(pal::kPurple, -0.3), 3, h - 8, 1.0, true);
  setColor(cr, pal::kGold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The crown is raised by 8 to stay clear of the band: on a 64-pixel canvas its foot ends near y
  // 37 and the band starts at 40.
  drawGlyph(cr, Glyph::Crown, w / 2, h / 2 - 8, w * 0.52, pal::kGold);
  kit::roundedRect(cr, 4, h - 24, w - 8, 20, 6);
  kit::fillVertical(cr, hex(0xFFE27A), pal::kGoldDeep, h - 24, h - 4, 1.0, true);
  setColor(cr, shade(pal::kGoldDeep, -0.5));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  text::Style st;
  st.size = 15;
  st.outline = 1.2;
  st.outlineColor = shade(pal::kGoldDeep, -0.6);
  text::drawInBox(cr, "BEST", 6, h - 24, w - 12, 20, st);
}

// Marker over an app already installed: a check seal in the lower right corner.
void drawInstalled(cairo_t* cr, double w, double h, int) {
  // Works back from the corner so that 4 pixels remain outside the seal. At 128 the radius is 25.6
  // and the centre lies at 98.4 both ways. The rest of the canvas stays transparent for the
  // picture below.
  const double r = w * 0.2, cx = w - r - 4, cy = h - r - 4;
  kit::circle(cr, cx, cy, r);
  kit::softShadow(cr, 0, 2, 3, 0.5);
  kit::fillVertical(cr, shade(pal::kGreen, 0.3), shade(pal::kGreen, -0.2), cy - r, cy + r, 1.0, true);
  setColor(cr, pal::kWhite);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  drawGlyph(cr, Glyph::Check, cx, cy, r * 1.25, pal::kWhite);
}

void drawHot(cairo_t* cr, double w, double h, int) {
  cairo_move_to(cr, 2, 2);
  cairo_line_to(cr, w - 2, 2);
  // Cuts a notch into the right edge, 12 in from the canvas side at half height.
  cairo_line_to(cr, w - 12, h / 2);
  cairo_line_to(cr, w - 2, h - 2);
  cairo_line_to(cr, 2, h - 2);
  cairo_close_path(cr);
  kit::softShadow(cr, 0, 2, 2, 0.4);
  kit::fillVertical(cr, shade(pal::kRed, 0.2), shade(pal::kRed, -0.25), 0, h, 1.0, true);
  setColor(cr, shade(pal::kRed, -0.55));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  text::Style st;
  st.size = h * 0.6;
  st.outline = 1.5;
  st.outlineColor = shade(pal::kRed, -0.6);
  // The box ends at w - 16, which keeps the word left of the notch.
  text::drawInBox(cr, "HOT", 6, 2, w - 22, h - 4, st);
}

// One frame of a waiting spinner; the scene turns it.
void drawLoading(cairo_t* cr, double w, double h, int) {
  for (int i = 0; i < 12; ++i) {
    // Starts at the top and goes clockwise. The angle divides by 12 so that the last dot does not
    // land on the first, while size and opacity divide by 11.0 so that the last one reaches full
    // strength.
    const double a = i * 2 * kPi / 12 - kPi / 2;
    const double r = w * 0.36;
    // Dots grow from 0.035 to 0.08 of the width, which is 3.4 to 7.7 pixels at 96. With the orbit
    // of 0.36 they reach 0.44 from the centre and stay on the canvas.
    kit::circle(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), w * (0.035 + 0.045 * i / 11.0));
    setColor(cr, mix(pal::kBlue, pal::kCyan, i / 11.0), 0.15 + 0.85 * i / 11.0);
    cairo_fill(cr);
  }
}

void drawVersus(cairo_t* cr, double w, double h, int) {
  // Sized from the height alone, so the burst stays round on the wider 140 by 100 canvas.
  kit::star(cr, w / 2, h / 2, h * 0.5, h * 0.34, 10);
  kit::softShadow(cr, 0, 3, 4, 0.4);
  kit::fillVertical(cr, hex(0xFFE27A), pal::kOrange, 0, h, 1.0, true);
  setColor(cr, shade(pal::kOrange, -0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  text::Style st;
  st.size = h * 0.5;
  st.gradient = true;
  st.fill = pal::kWhite;
  st.fillBottom = hex(0xFFD0C8);
  st.outline = h * 0.06;
  st.outlineColor = hex(0x6A1010);
  st.shadow = 2;
  text::drawInBox(cr, "VS", w * 0.2, h * 0.15, w * 0.6, h * 0.7, st);
}

}  // namespace

// Appends one entry per picture with its name, canvas size, draw function and the integer handed
// to that function. Existing entries in the list are kept.
void addIconSprites(SpriteList& out) {
  // Starts at 0, so there are 61 badges; number 0 takes the look of the first tier.
  for (int lv = 0; lv <= 60; ++lv) out.push_back({numbered("class_1_", lv), {60, 60}, drawLevelBadge, lv});
  for (int n = 1; n <= 9; ++n) out.push_back({numbered("x", n), {120, 90}, drawRowBadge, n});
  // Passes the table index as the argument, which is how the shared drawDisc finds its entry
  // again. New discs therefore need nothing more than a row in kDiscs.
  for (size_t i = 0; i < std::size(kDiscs); ++i)
    out.push_back({kDiscs[i].name, {kDiscs[i].size, kDiscs[i].size}, drawDisc, static_cast<int>(i)});
  // The single pictures ignore their argument, so 0 is just a filler here.
  out.push_back({"icon_best", {64, 64}, drawBestIcon, 0});
  out.push_back({"icon_star", {48, 48}, drawStarIcon, 0});
  out.push_back({"icon_star_big", {96, 96}, drawStarIcon, 0});
  out.push_back({"icon_installed", {128, 128}, drawInstalled, 0});
  out.push_back({"icon_hot", {80, 40}, drawHot, 0});
  out.push_back({"icon_loading", {96, 96}, drawLoading, 0});
  out.push_back({"icon_vs", {140, 100}, drawVersus, 0});
}

}  // namespace art::detail
