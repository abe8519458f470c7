// Icons of the maker's apps for the more-games screen, named by the product part of each package id
// ("com.quillfen.<product>"), this game's own "quarrow" included.
#include <cmath>
#include <string>

#include "art/draw_glyphs.h"
#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"

namespace art::detail {
namespace {

using kit::kPi;

// Paints glossy rounded app icons with Cairo, one for each row of kApps. addAppIconSprites
// registers the rows with their index as the draw argument, and drawAppIcon uses that index to
// find the row again, lays down the gradient tile and calls motif for the picture on it. The
// picture is clipped to the tile, and the gloss and the pale rim go on last. A new icon needs a
// row in kApps, and a new picture also needs an enumerator here and a case in motif.
enum class Motif {
  Blocks,
  Moon,
  Pebbles,
  Lantern,
  Waves,
  Marbles,
  Hook,
  Cloud,
  Cobbles,
  Fox,
  Worm,
  Hive,
  Drop,
  Jelly,
  Kite,
  Leaf,
  Planet,
  Pipes,
  Rune,
  Flake,
  Zigzag
};

// The product string becomes the sprite's name. The two colours are the ends of the tile's
// vertical gradient, and some motifs reuse them in a lighter or darker shade so that their details
// match the tile.
struct AppIcon {
  const char* product;
  uint32_t top, bottom;
  Motif motif;
};

// clang-format off
constexpr AppIcon kApps[] = {
    {"quarrow",    0x2A3C8C, 0x0F1530, Motif::Blocks},
    {"ombra",      0x4B2C7A, 0x150C2A, Motif::Moon},
    {"pebblo",     0x8FB8A8, 0x3E6E5E, Motif::Pebbles},
    {"lanternfly", 0xE8883A, 0x8A2E12, Motif::Lantern},
    {"tidepool",   0x3FB4D8, 0x0B4E8A, Motif::Waves},
    {"marblerun",  0xE05A8A, 0x7A1E4A, Motif::Marbles},
    {"skyhook",    0x6FA8F0, 0x2A4EA0, Motif::Hook},
    {"nimbus",     0x9AD0FF, 0x4A7FD0, Motif::Cloud},
    {"cobble",     0xA89A86, 0x5A4E40, Motif::Cobbles},
    {"foxtrail",   0xF29A3A, 0xB0441A, Motif::Fox},
    {"glowworm",   0x2E5A3A, 0x0E2418, Motif::Worm},
    {"hexhive",    0xF5C542, 0xC07A12, Motif::Hive},
    {"inkdrop",    0x3A3F58, 0x12141F, Motif::Drop},
    {"jellyjam",   0xF26CA8, 0xA02A68, Motif::Jelly},
    {"kiteline",   0x5CD6B0, 0x16806A, Motif::Kite},
    {"mossway",    0x7CC45A, 0x2E7A2A, Motif::Leaf},
    {"orbitron",   0x6A4CE0, 0x22146A, Motif::Planet},
    {"pipedream",  0x2FBF71, 0x0E6A3A, Motif::Pipes},
    {"runestone",  0x7A8296, 0x2E3242, Motif::Rune},
    {"snowdrift",  0xCFE8FF, 0x6A9AD0, Motif::Flake},
    {"zigzag",     0xFF6A4A, 0xB81E3A, Motif::Zigzag},
};
// clang-format on

void white(cairo_t* cr, double a = 1.0) {
  // Sets only the source colour, with a as its opacity; the caller still has to fill or stroke.
  cairo_set_source_rgba(cr, 1, 1, 1, a);
}

// Motifs are drawn in a 128 × 128 box.
void motif(cairo_t* cr, Motif m, const AppIcon& app) {
  // A darker form of the tile's lower colour, used for eyes, caps and mouths so that they look
  // like holes through to the tile.
  const Rgb deep = shade(hex(app.bottom), -0.3);
  switch (m) {
    case Motif::Blocks: {
      // A little well: a full bottom row, a ragged row above and a piece coming down.
      const int cells[][3] = {{0, 3, 3}, {1, 3, 2}, {2, 3, 5}, {3, 3, 6}, {0, 2, 1},
                              {2, 2, 4}, {3, 2, 2}, {1, 0, 7}, {2, 0, 7}, {1, 1, 7}};
      // Each entry is column, row and palette index. Squares of 24 on a step of 25.5 leave a gap
      // of 1.5, and column 3 starts at 90.5 and ends at 114.5.
      for (const auto& c : cells) {
        const Rgb col = pal::kBlock[c[2]];
        const double x = 14 + c[0] * 25.5, y = 16 + c[1] * 25.5;
        kit::roundedRect(cr, x, y, 24, 24, 5);
        // The final true keeps the path, which the outline stroke below still needs.
        kit::fillVertical(cr, shade(col, 0.3), shade(col, -0.15), y, y + 24, 1.0, true);
        setColor(cr, shade(col, -0.45));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      break;
    }
    case Motif::Moon:
      kit::circle(cr, 60, 64, 34);
      // Without a new sub-path Cairo would draw a line from the first circle to the start of this
      // arc.
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, 76, 54, 30, 2 * kPi, 0);
      // Under the even-odd rule the area covered by both circles stays empty, which cuts the bite
      // out of the disc.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      kit::fillVertical(cr, hex(0xFFF6D0), hex(0xE8C860), 30, 98);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      kit::star(cr, 92, 34, 8, 3, 4);
      kit::star(cr, 100, 80, 5, 2, 4);
      white(cr, 0.9);
      cairo_fill(cr);
      break;
    case Motif::Pebbles:
      for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 64, 96 - i * 24);
        cairo_scale(cr, 1.0 - i * 0.18, 0.55);
        kit::circle(cr, 0, 0, 36);
        // Cairo's restore brings back the scale but leaves the path alone, so the squashed circle
        // survives while the gradient below is given in unscaled units. The lowest pebble is 36 by
        // 19.8 in half-axes, and the top one, scaled by 0.64, is about 23 wide from its centre.
        cairo_restore(cr);
        kit::fillVertical(cr, hex(0xF2F0EA), hex(0xB8B2A6), 60 - i * 24, 110 - i * 24);
      }
      break;
    case Motif::Lantern:
      kit::circle(cr, 64, 68, 44);
      // The glow goes under the lantern body and fades to zero opacity at the circle's own radius,
      // so it shows no edge.
      kit::fillRadial(cr, 64, 68, 44, hex(0xFFF0A0), 0.9, hex(0xFFB040), 0.0);
      kit::roundedRect(cr, 44, 42, 40, 54, 16);
      kit::fillVertical(cr, hex(0xFFE27A), hex(0xF08A24), 42, 96);
      kit::roundedRect(cr, 50, 34, 28, 10, 3);
      kit::roundedRect(cr, 50, 94, 28, 8, 3);
      setColor(cr, deep);
      cairo_fill(cr);
      break;
    case Motif::Waves:
      for (int i = 0; i < 3; ++i) {
        const double y = 52 + i * 22;
        cairo_move_to(cr, 16, y);
        // Four humps of 24 each carry the line from x 16 to 112. Both control points lie 12 above
        // the baseline, which lifts the crest by 9.
        for (int k = 0; k < 4; ++k) cairo_rel_curve_to(cr, 8, -12, 16, -12, 24, 0);
        white(cr, 1.0 - i * 0.25);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
      }
      break;
    case Motif::Marbles: {
      const double pos[][3] = {{44, 80, 20}, {84, 72, 16}, {66, 44, 13}};
      const uint32_t cols[] = {0xFFFFFF, 0xFFE27A, 0x8FD3FF};
      for (int i = 0; i < 3; ++i) {
        kit::circle(cr, pos[i][0], pos[i][1], pos[i][2]);
        // The gradient's centre is moved up and left to place the highlight, and its radius is
        // larger than the marble's to reach the far side. For the first marble that is 32, against
        // a farthest rim point about 27.8 away.
        kit::fillRadial(cr, pos[i][0] - 5, pos[i][1] - 6, pos[i][2] * 1.6, pal::kWhite, 1.0, hex(cols[i]),
                        1.0);
      }
      break;
    }
    case Motif::Hook:
      // A balloon on its way up.
      kit::circle(cr, 64, 50, 30);
      kit::fillRadial(cr, 54, 40, 44, hex(0xFFFFFF), 1.0, hex(0xFFC8A0), 1.0);
      cairo_move_to(cr, 44, 72);
      cairo_line_to(cr, 56, 96);
      cairo_move_to(cr, 84, 72);
      cairo_line_to(cr, 72, 96);
      white(cr, 0.9);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      // Drawn after the ropes so that the basket, whose top is at 94, hides their ends at 96.
      kit::roundedRect(cr, 54, 94, 20, 16, 4);
      setColor(cr, hex(0x8A5A30));
      cairo_fill(cr);
      break;
    case Motif::Cloud:
      kit::circle(cr, 44, 72, 20);
      kit::circle(cr, 66, 58, 26);
      kit::circle(cr, 88, 74, 18);
      kit::roundedRect(cr, 26, 70, 80, 22, 11);
      white(cr);
      cairo_fill(cr);
      cairo_move_to(cr, 46, 100);
      cairo_line_to(cr, 42, 112);
      cairo_move_to(cr, 66, 100);
      cairo_line_to(cr, 62, 112);
      cairo_move_to(cr, 86, 100);
      cairo_line_to(cr, 82, 112);
      white(cr, 0.8);
      cairo_set_line_width(cr, 5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      break;
    case Motif::Cobbles:
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
          // The middle row is shifted by 6 so that the joints do not line up, and the opacity
          // below cycles through 0.7, 0.8 and 0.9 along the diagonals.
          kit::roundedRect(cr, 20 + c * 30 + (r % 2) * 6, 28 + r * 26, 26, 22, 8);
          white(cr, 0.7 + 0.1 * ((r + c) % 3));
          cairo_fill(cr);
        }
      break;
    case Motif::Fox:
      cairo_move_to(cr, 24, 34);
      cairo_line_to(cr, 48, 48);
      cairo_line_to(cr, 80, 48);
      cairo_line_to(cr, 104, 34);
      cairo_line_to(cr, 98, 70);
      cairo_line_to(cr, 64, 104);
      cairo_line_to(cr, 30, 70);
      cairo_close_path(cr);
      kit::fillVertical(cr, hex(0xFFF4E6), hex(0xFFD2A8), 34, 104);
      kit::circle(cr, 50, 68, 5);
      kit::circle(cr, 78, 68, 5);
      kit::circle(cr, 64, 92, 6);
      setColor(cr, deep);
      cairo_fill(cr);
      break;
    case Motif::Worm:
      for (int i = 0; i < 7; ++i) {
        // Dividing by 6.0 makes the seven beads run from t = 0 to exactly 1, which is one full
        // sine wave from x 24 to 104, while the radius grows from 8 to 12. An integer 6 would
        // leave the first six beads at t = 0.
        const double t = i / 6.0;
        const double x = 24 + t * 80, y = 64 + 22 * std::sin(t * 2 * kPi);
        kit::circle(cr, x, y, 8 + t * 4);
        kit::fillRadial(cr, x, y, 12 + t * 4, hex(0xF6FFB0), 1.0, hex(0x9AE04A), 0.8);
      }
      break;
    case Motif::Hive:
      for (int i = 0; i < 7; ++i) {
        const double a = i * kPi / 3;
        // Cells 0 to 5 sit 60 degrees apart on a circle of 30. Index 6 needs its own case because
        // its angle is a full turn, which would put it on top of cell 0 instead of in the middle.
        const double cx = i == 6 ? 64 : 64 + 30 * std::cos(a), cy = i == 6 ? 64 : 64 + 30 * std::sin(a);
        kit::polygon(cr, cx, cy, 15, 6, kPi / 6);
        white(cr, i == 6 ? 1.0 : 0.75);
        cairo_fill(cr);
      }
      break;
    case Motif::Drop:
      cairo_move_to(cr, 64, 18);
      cairo_curve_to(cr, 80, 44, 98, 62, 98, 80);
      // The curve before ends at (98, 80), exactly where this arc starts, and the arc ends at (30,
      // 80), where the next curve begins, so no stray joining lines appear. Its lowest point is
      // 114, the end of the gradient.
      cairo_arc(cr, 64, 80, 34, 0, kPi);
      cairo_curve_to(cr, 30, 62, 48, 44, 64, 18);
      cairo_close_path(cr);
      kit::fillVertical(cr, hex(0x8FD3FF), hex(0x3D7FE0), 18, 114);
      kit::circle(cr, 52, 82, 8);
      white(cr, 0.6);
      cairo_fill(cr);
      break;
    case Motif::Jelly:
      cairo_move_to(cr, 24, 100);
      cairo_curve_to(cr, 20, 40, 40, 26, 64, 26);
      cairo_curve_to(cr, 88, 26, 108, 40, 104, 100);
      cairo_close_path(cr);
      white(cr, 0.95);
      cairo_fill(cr);
      kit::circle(cr, 50, 62, 7);
      kit::circle(cr, 78, 62, 7);
      setColor(cr, deep);
      cairo_fill(cr);
      // Angles grow clockwise on a y-down surface, so this range is the lower part of the circle
      // and makes a smile. The fill above has emptied the path, so nothing is joined to its start.
      cairo_arc(cr, 64, 74, 12, 0.2, kPi - 0.2);
      setColor(cr, deep);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    case Motif::Kite:
      cairo_move_to(cr, 64, 16);
      cairo_line_to(cr, 98, 54);
      cairo_line_to(cr, 64, 96);
      cairo_line_to(cr, 30, 54);
      cairo_close_path(cr);
      white(cr);
      cairo_fill(cr);
      cairo_move_to(cr, 64, 96);
      cairo_curve_to(cr, 50, 106, 78, 112, 60, 122);
      white(cr, 0.8);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    case Motif::Leaf:
      cairo_move_to(cr, 28, 100);
      cairo_curve_to(cr, 24, 50, 60, 22, 104, 24);
      cairo_curve_to(cr, 106, 70, 76, 104, 28, 100);
      cairo_close_path(cr);
      kit::fillVertical(cr, hex(0xE8FFD0), hex(0xB0E890), 24, 104);
      cairo_move_to(cr, 32, 96);
      cairo_curve_to(cr, 54, 70, 74, 52, 96, 32);
      // The vein takes its colour from the tile, so it looks like a cut through the leaf.
      setColor(cr, shade(hex(app.bottom), -0.1));
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    case Motif::Planet:
      kit::circle(cr, 64, 64, 28);
      kit::fillRadial(cr, 54, 54, 44, hex(0xFFD8F0), 1.0, hex(0xC06AE0), 1.0);
      cairo_save(cr);
      cairo_translate(cr, 64, 64);
      cairo_rotate(cr, -0.35);
      cairo_scale(cr, 1.0, 0.3);
      kit::circle(cr, 0, 0, 50);
      cairo_restore(cr);
      white(cr, 0.9);
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      break;
    case Motif::Pipes:
      cairo_move_to(cr, 20, 44);
      cairo_line_to(cr, 64, 44);
      // The bend starts at (64, 44), where the line arrives, and ends at (84, 64), from where the
      // pipe goes straight down.
      cairo_arc(cr, 64, 64, 20, -kPi / 2, 0);
      cairo_line_to(cr, 84, 108);
      white(cr);
      cairo_set_line_width(cr, 18);
      cairo_stroke(cr);
      // The collars are drawn over the pipe's ends. This one is 24 wide on a pipe of 18, so it
      // stands out by 3 on each side.
      kit::roundedRect(cr, 72, 96, 24, 14, 3);
      kit::roundedRect(cr, 16, 34, 14, 20, 3);
      setColor(cr, shade(hex(app.top), 0.5));
      cairo_fill(cr);
      break;
    case Motif::Rune:
      kit::roundedRect(cr, 30, 22, 68, 88, 30);
      kit::fillVertical(cr, hex(0xD8DCE6), hex(0x9AA0B0), 22, 110);
      cairo_move_to(cr, 64, 38);
      cairo_line_to(cr, 64, 94);
      cairo_move_to(cr, 64, 50);
      cairo_line_to(cr, 82, 66);
      cairo_move_to(cr, 64, 50);
      cairo_line_to(cr, 46, 66);
      setColor(cr, hex(0x2E8AE0));
      cairo_set_line_width(cr, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      break;
    case Motif::Flake:
      for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        const double ex = 64 + 40 * std::cos(a), ey = 64 + 40 * std::sin(a);
        cairo_move_to(cr, 64, 64);
        cairo_line_to(cr, ex, ey);
        // Twigs leave the arm at 24 of its 40 units, each 12 long and turned 0.8 radians to either
        // side. All six arms go into one path and are stroked together after the loop.
        const double mx = 64 + 24 * std::cos(a), my = 64 + 24 * std::sin(a);
        cairo_move_to(cr, mx, my);
        cairo_line_to(cr, mx + 12 * std::cos(a + 0.8), my + 12 * std::sin(a + 0.8));
        cairo_move_to(cr, mx, my);
        cairo_line_to(cr, mx + 12 * std::cos(a - 0.8), my + 12 * std::sin(a - 0.8));
      }
      white(cr);
      cairo_set_line_width(cr, 7);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      break;
    case Motif::Zigzag:
      cairo_move_to(cr, 20, 84);
      cairo_line_to(cr, 44, 44);
      cairo_line_to(cr, 64, 84);
      cairo_line_to(cr, 84, 44);
      cairo_line_to(cr, 108, 84);
      white(cr);
      cairo_set_line_width(cr, 14);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
      break;
  }
}

// The index is used unchecked; addAppIconSprites passes only valid positions in kApps.
void drawAppIcon(cairo_t* cr, double w, double h, int arg) {
  const AppIcon& app = kApps[arg];
  // This one outline serves the shadow, the gradient and the clip, so the calls in between must
  // leave the path in place.
  kit::roundedRect(cr, 4, 3, w - 8, h - 8, 28);
  kit::softShadow(cr, 0, 3, 4, 0.45);
  kit::fillVertical(cr, hex(app.top), hex(app.bottom), 3, h - 5, 1.0, true);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_save(cr);
  // Maps the motif's 128 box to the sprite's real size. The inner restore undoes this scale but
  // keeps the clip, so the gloss can use real units. The outer one also drops any line cap, join
  // or fill rule a motif has set.
  cairo_scale(cr, w / 128.0, h / 128.0);
  motif(cr, app.motif, app);
  cairo_restore(cr);
  kit::roundedRect(cr, 4, 3, w - 8, h - 8, 28);
  kit::gloss(cr, 4, 3, w - 8, h - 8, 0.22);
  cairo_restore(cr);
  // Restore does not clear the path, so leftovers are dropped before the rim is built. The rim is
  // stroked outside the clip, which would otherwise cut away the outer half of its line.
  cairo_new_path(cr);
  kit::roundedRect(cr, 4, 3, w - 8, h - 8, 28);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

}  // namespace

void addAppIconSprites(SpriteList& out) {
  for (size_t i = 0; i < std::size(kApps); ++i)
    out.push_back({kApps[i].product, {128, 128}, drawAppIcon, static_cast<int>(i)});
}

}  // namespace art::detail
