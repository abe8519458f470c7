// Short-lived effect pictures: explosion frames, the cell flash, the mission token, the flying bomb,
// the landing flash, sparks and a shock ring.
#include <cmath>
#include <cstdint>
#include <string>

#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"

namespace art::detail {
namespace {

using kit::kPi;

// Explosion frames 1..5: a white core swells into a fireball with rays, then breaks into smoke.
struct BoomFrame {
  // Sizes are fractions of the sprite's shorter side. core and fire are radii, while smoke sets
  // how far from the centre the puffs sit, not how large they are. rays and sparks are counts kept
  // as doubles and cast where they are used. A zero switches its layer off.
  double core, fire, fireAlpha, rays, rayLen, smoke, smokeAlpha, sparks;
};
// Rows follow the frame order. The core peaks in the second frame and the fire in the third; the
// last frame has nothing but smoke and sparks.
constexpr BoomFrame kBoom[] = {
    {0.16, 0.30, 1.00, 8, 0.38, 0.00, 0.0, 0},    {0.20, 0.46, 1.00, 12, 0.48, 0.30, 0.25, 6},
    {0.14, 0.50, 0.85, 12, 0.50, 0.44, 0.40, 10}, {0.05, 0.40, 0.45, 0, 0.00, 0.48, 0.38, 12},
    {0.00, 0.00, 0.00, 0, 0.00, 0.50, 0.18, 8},
};

// Paints the layers from back to front: smoke, rays, fireball, core, sparks. A frame number
// outside 1 to 5 is clamped to the nearest frame, so the table lookup stays in range.
void drawExplosion(cairo_t* cr, double w, double h, int frame) {
  const BoomFrame& f = kBoom[std::clamp(frame, 1, 5) - 1];
  const double cx = w / 2, cy = h / 2, s = std::min(w, h);
  // The seed depends on the frame number alone, so a frame looks the same each time it is drawn
  // while the frames differ from each other. The layers share one sequence: an extra rnd() call in
  // an early layer shifts everything random after it.
  uint32_t seed = 4242u + static_cast<uint32_t>(frame);
  auto rnd = [&seed] {
    // The multiplication relies on unsigned wrap-around at 32 bits. Dropping the low 8 bits, the
    // least random ones in this kind of generator, leaves 24, and dividing by 2 to the 24th gives
    // a value from 0 up to but not including 1.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  if (f.smoke > 0) {
    // Nine puffs, 40 degrees apart with a random turn of up to 0.4 radians. In frame 2 at 400 by
    // 400 they sit 66 from the centre and are 48 to 72 in radius, so neighbours merge into one
    // cloud.
    for (int i = 0; i < 9; ++i) {
      const double a = i * 2 * kPi / 9 + rnd() * 0.4;
      const double d = s * f.smoke * 0.55;
      const double r = s * (0.12 + rnd() * 0.06);
      kit::circle(cr, cx + d * std::cos(a), cy + d * std::sin(a), r);
      kit::fillRadial(cr, cx + d * std::cos(a), cy + d * std::sin(a), r, hex(0x6E6A80), f.smokeAlpha,
                      hex(0x3A3650), 0.0);
    }
  }
  if (f.rays > 0) {
    for (int i = 0; i < static_cast<int>(f.rays); ++i) {
      const double a = i * 2 * kPi / f.rays + 0.2;
      // Ray lengths vary from 0.8 to 1.1 of rayLen, but the shared gradient is already transparent
      // at rayLen. In frame 1 at size 400 the rays are about 122 to 167 long and the colour ends
      // at 152, so the longest ones fade out before their tips.
      const double len = s * f.rayLen * (0.8 + 0.3 * rnd());
      cairo_move_to(cr, cx + s * 0.05 * std::cos(a + 0.25), cy + s * 0.05 * std::sin(a + 0.25));
      cairo_line_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
      cairo_line_to(cr, cx + s * 0.05 * std::cos(a - 0.25), cy + s * 0.05 * std::sin(a - 0.25));
      cairo_close_path(cr);
    }
    kit::fillRadial(cr, cx, cy, s * f.rayLen, hex(0xFFF6D0), 0.95 * f.fireAlpha, hex(0xFF8A20), 0.0);
  }
  if (f.fire > 0) {
    kit::circle(cr, cx, cy, s * f.fire);
    // The fireball has four colour stops, so its gradient is built directly. The outermost stop
    // has alpha 0, which gives the ball a soft edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * f.fire);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.98, 0.85, f.fireAlpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.80, 0.30, f.fireAlpha);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.95, 0.40, 0.10, f.fireAlpha * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.80, 0.20, 0.10, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Cairo holds its own reference to the pattern once it is the source, so this gives up only
    // the local one. Without it each drawn frame would leak a pattern.
    cairo_pattern_destroy(p);
  }
  if (f.core > 0) {
    kit::circle(cr, cx, cy, s * f.core);
    kit::fillRadial(cr, cx, cy, s * f.core, pal::kWhite, 1.0, hex(0xFFF0B0), 0.0);
  }
  for (int i = 0; i < static_cast<int>(f.sparks); ++i) {
    const double a = rnd() * 2 * kPi;
    // The ranges keep the sparks inside the picture: at size 400 the farthest centre is below 188
    // from the middle and the largest radius below 10.4, together less than the 200 available.
    const double d = s * (0.25 + rnd() * 0.22);
    const double r = s * (0.012 + rnd() * 0.014);
    kit::circle(cr, cx + d * std::cos(a), cy + d * std::sin(a), r);
    cairo_set_source_rgba(cr, 1, 0.85 + rnd() * 0.15, 0.5, 0.9);
    cairo_fill(cr);
  }
}

// The flash on a removed cell: a four-point sparkle with a ring.
void drawClearFlash(cairo_t* cr, double w, double h, int) {
  const double cx = w / 2, cy = h / 2;
  kit::circle(cr, cx, cy, w * 0.45);
  kit::fillRadial(cr, cx, cy, w * 0.45, hex(0xE8F6FF), 0.75, pal::kCyan, 0.0);
  kit::circle(cr, cx, cy, w * 0.36);
  setColor(cr, pal::kWhite, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  kit::star(cr, cx, cy, w * 0.48, w * 0.08, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
  cairo_save(cr);
  // The second sparkle is turned by 45 degrees so its short points fall between the long ones of
  // the first.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, kPi / 4);
  kit::star(cr, 0, 0, w * 0.26, w * 0.05, 4);
  // The path is not part of cairo's saved state, so the rotated star survives the restore and is
  // filled afterwards.
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_fill(cr);
}

// The mission token that flies to the panel, and small sparks.
void drawGlowStar(cairo_t* cr, double w, double h, int white) {
  // Zero gives the golden token, anything else the white spark; the halo fades into gold either
  // way.
  const double cx = w / 2, cy = h / 2;
  kit::circle(cr, cx, cy, w / 2);
  kit::fillRadial(cr, cx, cy, w / 2, white ? pal::kWhite : hex(0xFFE680), 0.7, pal::kGold, 0.0);
  // The star sits slightly below the middle, because a five-pointed star standing on two points
  // reaches less far below its centre than above it.
  kit::star(cr, cx, cy + w * 0.03, w * 0.36, w * 0.16, 5);
  kit::fillVertical(cr, pal::kWhite, white ? pal::kMist : pal::kGold, 0, h);
}

// The flying bomb: a dark round shell with a lit fuse.
void drawBomb(cairo_t* cr, double w, double h, int) {
  // The shell is moved left and down to leave the upper right corner to the fuse. At 64 by 64 its
  // radius is about 21.8 around (29.4, 35.8).
  const double cx = w * 0.46, cy = h * 0.56, r = w * 0.34;
  kit::circle(cr, cx, cy, r);
  kit::softShadow(cr, 0, 2, 3, 0.5);
  // The gradient's centre lies up and to the left inside the shell, so that side looks lit. Its
  // radius of 1.5 r reaches roughly to the opposite rim, where the colour is darkest.
  kit::fillRadial(cr, cx - r * 0.35, cy - r * 0.4, r * 1.5, hex(0x6A7290), 1.0, hex(0x141828), 1.0, true);
  setColor(cr, hex(0x0A0C18));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  kit::roundedRect(cr, cx + r * 0.35, cy - r * 1.05, r * 0.5, r * 0.38, 3);
  setColor(cr, hex(0x8A8F9C));
  cairo_fill(cr);
  // The fuse starts at the middle of the cap's top edge: the cap runs from 0.35 r to 0.85 r, so
  // its middle is at 0.6 r.
  cairo_move_to(cr, cx + r * 0.6, cy - r * 1.05);
  cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.5, cx + r * 1.1, cy - r * 1.4, cx + r * 1.2, cy - r * 1.6);
  setColor(cr, hex(0xC8A060));
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // These repeat the end point of the fuse curve above; move one and the other must follow, or the
  // flame leaves the fuse.
  const double sx = cx + r * 1.2, sy = cy - r * 1.6;
  kit::circle(cr, sx, sy, w * 0.14);
  kit::fillRadial(cr, sx, sy, w * 0.14, pal::kWhite, 1.0, pal::kOrange, 0.0);
  kit::star(cr, sx, sy, w * 0.13, w * 0.03, 4);
  cairo_set_source_rgba(cr, 1, 1, 0.8, 1);
  cairo_fill(cr);
  kit::circle(cr, cx - r * 0.4, cy - r * 0.4, r * 0.22);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
}

// The flash where a bomb row comes in: a wide lens glow.
void drawWideFlash(cairo_t* cr, double w, double h, int) {
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // Stretches a circle into an ellipse that fills the sprite. At 320 by 120 the factor is about
  // 2.67, so radius 60 becomes 160 across and 60 down. The gradient is stretched with it because
  // it is painted before the restore, while the sparkle after it keeps its shape.
  cairo_scale(cr, w / h, 1.0);
  kit::circle(cr, 0, 0, h / 2);
  kit::fillRadial(cr, 0, 0, h / 2, pal::kWhite, 0.9, pal::kCyan, 0.0);
  cairo_restore(cr);
  kit::star(cr, w / 2, h / 2, h * 0.45, h * 0.05, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
}

void drawRing(cairo_t* cr, double w, double h, int) {
  // Four faint strokes of widths 20, 16, 12 and 8 lie on one circle and add up to a soft glow:
  // about 0.12 opacity at the outside and 0.40 in the middle, where they overlap. The widest
  // reaches 10 beyond the radius, exactly to the sprite's edge.
  for (int i = 4; i >= 1; --i) {
    kit::circle(cr, w / 2, h / 2, w / 2 - 10);
    setColor(cr, pal::kCyan, 0.12);
    cairo_set_line_width(cr, 4 + i * 4);
    cairo_stroke(cr);
  }
  kit::circle(cr, w / 2, h / 2, w / 2 - 10);
  setColor(cr, pal::kWhite, 0.9);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

}  // namespace

// Registers the effect pictures. The explosion gets its frame number as the argument and
// drawGlowStar its colour choice; the other routines ignore theirs.
void addEffectSprites(SpriteList& out) {
  for (int f = 1; f <= 5; ++f) out.push_back({numbered("eff_present_2_", f), {400, 400}, drawExplosion, f});
  out.push_back({"eff_clear", {84, 84}, drawClearFlash, 0});
  out.push_back({"eff_token", {48, 48}, drawGlowStar, 0});
  out.push_back({"eff_spark", {32, 32}, drawGlowStar, 1});
  out.push_back({"eff_bomb", {64, 64}, drawBomb, 0});
  out.push_back({"eff_flash", {320, 120}, drawWideFlash, 0});
  out.push_back({"eff_ring", {160, 160}, drawRing, 0});
}

}  // namespace art::detail
