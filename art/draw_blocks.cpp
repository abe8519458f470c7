// The well's squares: the nine looks, the empty cell, the chain overlays and their breaking frames, and
// the arcade's row cover.
#include <array>
#include <cmath>
#include <string>

#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"

namespace art::detail {
namespace {

using kit::kPi;

// Paints the sprites of the playing field with Cairo. addBlockSprites registers each drawing
// function with a number, which comes back as its last argument and picks the colour, the count of
// bands or the breaking frame. Single-cell drawings ignore the size they are given and use this
// constant, so it must agree with the 42 by 42 registered below; only the row cover scales with
// its size. Chains are built in layers, from link to band to a whole or breaking overlay, on a
// transparent ground so that the block beneath shows through.
constexpr double kCell = 42.0;

enum class Mark { None, Dot, Ring, Triangle, Diamond, Bar, Cross, Square, Star };
// Indexed by block kind. Kind 9 has no mark because its hatching sets it apart.
constexpr std::array<Mark, 10> kMarks = {Mark::None, Mark::Dot,   Mark::Ring,   Mark::Triangle, Mark::Diamond,
                                         Mark::Bar,  Mark::Cross, Mark::Square, Mark::Star,     Mark::None};

// Only adds to the current path; the caller chooses colour and fill rule. None adds nothing, so
// the fill that follows paints nothing.
void markPath(cairo_t* cr, Mark m, double cx, double cy) {
  switch (m) {
    case Mark::Dot:
      kit::circle(cr, cx, cy, 5.5);
      break;
    case Mark::Ring:
      kit::circle(cr, cx, cy, 7.5);
      // Starts the hole apart from the outer circle, with no line between them. Radii of 7.5 and 4
      // leave a ring 3.5 thick.
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, cx, cy, 4.0, 2 * kPi, 0);
      break;
    case Mark::Triangle:
      kit::polygon(cr, cx, cy + 1.2, 8.0, 3);
      break;
    case Mark::Diamond:
      kit::polygon(cr, cx, cy, 8.0, 4);
      break;
    case Mark::Bar:
      kit::roundedRect(cr, cx - 9, cy - 2.8, 18, 5.6, 2.8);
      break;
    case Mark::Cross:
      kit::roundedRect(cr, cx - 8, cy - 2.6, 16, 5.2, 2.0);
      kit::roundedRect(cr, cx - 2.6, cy - 8, 5.2, 16, 2.0);
      break;
    case Mark::Square:
      kit::roundedRect(cr, cx - 5.5, cy - 5.5, 11, 11, 1.5);
      break;
    case Mark::Star:
      kit::star(cr, cx, cy + 0.8, 10.5, 4.6, 5);
      break;
    case Mark::None:
      break;
  }
}

// An engraved mark: a light lip under a darker cut, faint but clear.
void engravedMark(cairo_t* cr, Mark m, Rgb c) {
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The light copy sits one unit lower than the dark one painted over it, so mainly its lower edge
  // stays visible as the lip.
  markPath(cr, m, 21, 22);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.30);
  cairo_fill(cr);
  markPath(cr, m, 21, 21);
  setColor(cr, shade(c, -0.5), 0.55);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void hatching(cairo_t* cr, Rgb c) {
  cairo_save(cr);
  kit::roundedRect(cr, 3, 3, kCell - 6, kCell - 6, 4.5);
  cairo_clip(cr);
  cairo_set_line_width(cr, 1.6);
  // Each line climbs 42 over a run of 42. The one at d = -42 only touches the top-left corner and
  // the one at d = 42 the bottom-right, so the range covers the whole cell and the clip removes
  // the rest.
  for (double d = -kCell; d < kCell * 2; d += 6.0) {
    cairo_move_to(cr, d, kCell);
    cairo_line_to(cr, d + kCell, 0);
  }
  setColor(cr, shade(c, -0.45), 0.38);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawBlock(cairo_t* cr, double, double, int kind) {
  // A kind outside 1 to 9 is drawn as kind 9, which also keeps the palette index in range.
  const Rgb c = pal::kBlock[kind >= 1 && kind <= 9 ? kind : 9];
  kit::roundedRect(cr, 1, 1, kCell - 2, kCell - 2, 6);
  kit::fillVertical(cr, shade(c, 0.28), shade(c, -0.16), 1, kCell - 1, 1.0, true);
  cairo_save(cr);
  // The clip holds the highlight inside the block, and the preserved path is stroked after the
  // restore, when the clip is gone and the outline keeps its full width.
  cairo_clip_preserve(cr);
  // Soft highlight in the top-left corner and a bevel along the top.
  kit::fillRadial(cr, 12, 11, 20, pal::kWhite, 0.42, pal::kWhite, 0.0, true);
  cairo_restore(cr);
  setColor(cr, shade(c, -0.38));
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
  kit::roundedRect(cr, 3.2, 3.2, kCell - 6.4, kCell - 6.4, 4.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);

  if (kind == 9) hatching(cr, c);
  if (kind == 8) {
    // Gold: a bright star with a deep rim.
    kit::star(cr, 21, 21.8, 11.5, 5.0, 5);
    setColor(cr, shade(c, -0.5), 0.8);
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The fill that follows covers the inner half of this line, leaving a rim of 1 outside the
    // star.
    cairo_stroke_preserve(cr);
    kit::fillVertical(cr, hex(0xFFFBE0), hex(0xFFE27A), 10, 33);
  } else {
    engravedMark(cr, kMarks[kind >= 1 && kind <= 9 ? kind : 9], c);
  }
}

// The ghost of a falling piece where it would land: its colour as an outline with a faint fill.
void drawGhost(cairo_t* cr, double, double, int kind) {
  const Rgb c = pal::kBlock[kind >= 1 && kind <= 9 ? kind : 9];
  kit::roundedRect(cr, 2.5, 2.5, kCell - 5, kCell - 5, 5);
  setColor(cr, c, 0.16);
  cairo_fill_preserve(cr);
  setColor(cr, shade(c, 0.2), 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void drawEmptyCell(cairo_t* cr, double, double, int) {
  kit::roundedRect(cr, 1, 1, kCell - 2, kCell - 2, 5);
  setColor(cr, pal::kInk, 0.42);
  cairo_fill(cr);
  kit::roundedRect(cr, 2.5, 2.5, kCell - 5, kCell - 5, 4);
  setColor(cr, pal::kMist, 0.07);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// One steel link, centred at (x, 0) along the band's axis.
void link(cairo_t* cr, double x, bool faceOn, double alpha) {
  // Links alternate between a ring seen from the front, whose hole comes from the even-odd rule,
  // and a thin bar seen from the side. The rule is set back at the end for later drawing.
  if (faceOn) {
    kit::roundedRect(cr, x - 7.5, -5, 15, 10, 5);
    cairo_new_sub_path(cr);
    kit::roundedRect(cr, x - 4, -1.8, 8, 3.6, 1.8);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  } else {
    kit::roundedRect(cr, x - 7.5, -2.2, 15, 4.4, 2.2);
  }
  cairo_save(cr);
  kit::softShadow(cr, 0.8, 1.2, 1.2, 0.45);
  cairo_restore(cr);
  kit::fillVertical(cr, hex(0xF2F5FA), hex(0x7D8698), -5, 5, alpha, true);
  setColor(cr, hex(0x2E3444), alpha);
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Six links at this step have their centres from -27 to 27. Each is 15 long, so neighbours overlap
// by 4.2 and look joined.
constexpr double kLinkStep = 10.8;

// Links `first`..`last` of a band (six links corner to corner), the band at `angle` about the centre;
// the part is spun about its own middle by `spin` and dropped by `drop`.
void band(cairo_t* cr, double angle, int first, int last, double alpha, double spin = 0, double drop = 0,
          double apart = 0) {
  // The middle of the chosen links along the band: -16.2 for links 0 to 2, 16.2 for 3 to 5, and 0
  // for the whole band. Dividing by 2.0 matters, as 5 / 2 in integers would shift the whole band
  // off centre.
  const double mid = -27 + kLinkStep * (first + last) / 2.0;
  cairo_save(cr);
  // The order of transforms counts. The drop comes before the rotation, so a part falls straight
  // down the cell, while apart comes after it and pushes each half outwards along the band, the
  // side being chosen by the sign of mid.
  cairo_translate(cr, kCell / 2, kCell / 2 + drop);
  cairo_rotate(cr, angle);
  cairo_translate(cr, mid + (mid < 0 ? -apart : apart), 0);
  cairo_rotate(cr, spin);
  // Subtracting mid centres the part on its own pivot, so spin turns it in place. The face is
  // chosen by the link's number in the whole band, so a half looks the same as before the snap.
  for (int i = first; i <= last; ++i) link(cr, -27 + kLinkStep * i - mid, i % 2 == 0, alpha);
  cairo_restore(cr);
}

void clipCell(cairo_t* cr) {
  kit::roundedRect(cr, 0, 0, kCell, kCell, 6);
  cairo_clip(cr);
}

void drawChain(cairo_t* cr, double, double, int bands) {
  cairo_save(cr);
  clipCell(cr);
  band(cr, kPi / 4, 0, 5, 1.0);
  // The second band crosses the first on the other diagonal and is painted over it.
  if (bands >= 2) band(cr, -kPi / 4, 0, 5, 1.0);
  cairo_restore(cr);
}

void spark(cairo_t* cr, double cx, double cy, double r, double alpha) {
  kit::star(cr, cx, cy, r, r * 0.28, 4);
  kit::fillRadial(cr, cx, cy, r, pal::kWhite, alpha, hex(0xFFE9A0), alpha * 0.6);
}

// The band snaps at the centre and its halves fall away.
void drawChainBreak(cairo_t* cr, double, double, int frame) {
  cairo_save(cr);
  clipCell(cr);
  switch (frame) {
    case 1:
      band(cr, kPi / 4, 0, 5, 1.0);
      spark(cr, 21, 21, 13, 0.95);
      break;
    case 2:
      band(cr, kPi / 4, 0, 2, 1.0, -0.12, 1, 2.5);
      band(cr, kPi / 4, 3, 5, 1.0, 0.14, 2, 2.5);
      spark(cr, 21, 21, 9, 0.8);
      spark(cr, 15, 27, 4, 0.7);
      spark(cr, 28, 14, 4, 0.7);
      break;
    case 3:
      band(cr, kPi / 4, 0, 2, 0.8, -0.55, 7, 3);
      band(cr, kPi / 4, 3, 5, 0.8, 0.6, 8, 3);
      break;
    // Registered as frame 4. The outermost links are gone, and the four that remain have dropped
    // furthest, turned most and faded to 0.45.
    default:
      band(cr, kPi / 4, 1, 2, 0.45, -1.1, 14, 2);
      band(cr, kPi / 4, 3, 4, 0.45, 1.2, 15, 2);
      break;
  }
  cairo_restore(cr);
}

// One row of the well covered by a glowing glass bar (arcade stage clear bonus).
void drawRowCover(cairo_t* cr, double w, double h, int) {
  kit::roundedRect(cr, 1, 1, w - 2, h - 2, 6);
  kit::fillVertical(cr, hex(0x8FD3FF), hex(0x2F6FD0), 1, h - 1, 1.0, true);
  kit::gloss(cr, 1, 1, w - 2, h - 2, 0.35);
  setColor(cr, pal::kWhite, 0.55);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (int i = 0; i < 11; ++i) {
    // Centres one star in each eleventh of the bar; at the registered width of 462 that is one per
    // 42-unit cell, at 21, 63 and so on.
    const double cx = w * (i + 0.5) / 11.0;
    kit::star(cr, cx, h / 2, h * 0.2, h * 0.08, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, i % 2 ? 0.55 : 0.85);
    cairo_fill(cr);
  }
}

}  // namespace

void addBlockSprites(SpriteList& out) {
  const SpriteSize cell{42, 42};
  for (int k = 1; k <= 9; ++k) out.push_back({numbered("block_", k), cell, drawBlock, k});
  out.push_back({"block_back01", cell, drawEmptyCell, 0});
  // Ghosts are registered for kinds 1 to 7 only, while blocks go up to 9.
  for (int k = 1; k <= 7; ++k) out.push_back({numbered("ghost_", k), cell, drawGhost, k});
  out.push_back({"chain_01", cell, drawChain, 1});
  out.push_back({"chain_02", cell, drawChain, 2});
  for (int f = 1; f <= 4; ++f) out.push_back({numbered("chain01_0", f), cell, drawChainBreak, f});
  out.push_back({"row_cover", {462, 42}, drawRowCover, 0, true});
}

}  // namespace art::detail
