#pragma once
// The game's colours, in one place, so every screen keeps the same night-sky look.
#include <cairo.h>

#include <algorithm>
#include <cstdint>

namespace art {

struct Rgb {
  double r, g, b;
};

constexpr Rgb hex(uint32_t v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

constexpr Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Towards white for f > 0, towards black for f < 0 (f in −1..1).
constexpr Rgb shade(Rgb c, double f) {
  return f >= 0 ? mix(c, Rgb{1, 1, 1}, f) : mix(c, Rgb{0, 0, 0}, -f);
}

inline void setColor(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(alpha, 0.0, 1.0));
}

namespace pal {
// Night sky and glass.
constexpr Rgb kSkyTop = hex(0x1E2A5A);
constexpr Rgb kSkyBottom = hex(0x0F1530);
constexpr Rgb kWell = hex(0x18204A);
constexpr Rgb kCyan = hex(0x56B4E9);
constexpr Rgb kNavy = hex(0x1A2456);
constexpr Rgb kNavyDeep = hex(0x10163A);
constexpr Rgb kInk = hex(0x0A0E24);
constexpr Rgb kWhite = hex(0xFFFFFF);
constexpr Rgb kMist = hex(0xC9D6FF);

// The seven piece kinds (colour-blind safe), 8 gold, 9 slate. Index 0 is unused.
constexpr Rgb kBlock[10] = {hex(0x000000), hex(0xCC79A7), hex(0x009E73), hex(0xD55E00), hex(0xF0E442),
                            hex(0x0072B2), hex(0xE69F00), hex(0x56B4E9), hex(0xF2C230), hex(0x8A8F9C)};

// Interface accents.
constexpr Rgb kGold = hex(0xF5C542);
constexpr Rgb kGoldDeep = hex(0xC98A12);
constexpr Rgb kGreen = hex(0x2FBF71);
constexpr Rgb kRed = hex(0xE0524A);
constexpr Rgb kBlue = hex(0x3D7FE0);
constexpr Rgb kPurple = hex(0x8A5CE6);
constexpr Rgb kOrange = hex(0xF08A24);
constexpr Rgb kTeal = hex(0x1FB5B0);
constexpr Rgb kGrey = hex(0x6B7391);
constexpr Rgb kSteel = hex(0xB8C2D6);
}  // namespace pal

}  // namespace art
