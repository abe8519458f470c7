/*
 * Paints small vector pictograms with cairo, picked by an enum value and placed at the centre,
 * size and colour the caller asks for. drawGlyph sets the colour on a fresh group, paintGlyph maps
 * a 100-unit design square onto the target square and calls the function that kGlyphs holds for
 * the enum value, and the finished group is then painted back with the wanted opacity. The glyph
 * functions share no state but the cairo context: they build a path, then stroke or fill it, which
 * empties the path for the next piece. Angles are in radians and y grows downwards, so a rising
 * angle turns clockwise on screen.
 */
#include "art/draw_glyphs.h"

#include <array>
#include <cmath>

#include "art/draw_kit.h"

namespace art {
namespace {

using kit::kPi;

// Every glyph draws with the current source in a −50..50 square.
void strokeRound(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The stroke consumes the path, so a call draws just what was added since the last stroke or
  // fill. Width, cap and join stay set on the context afterwards.
  cairo_stroke(cr);
}

// Draws a filled triangle whose local origin (x, y) lies inside it, not at the tip: the tip is len
// ahead along angle and the back edge 0.55 * len behind. With len 16 that is 16 ahead, 8.8 behind
// and 13.6 to either side, and the 6-wide outline adds 3 more around it. The path must be empty on
// entry, or the leftovers are filled too.
void arrowHead(cairo_t* cr, double x, double y, double angle, double len) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, len, 0);
  cairo_line_to(cr, -len * 0.55, -len * 0.85);
  cairo_line_to(cr, -len * 0.55, len * 0.85);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 6);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  // Brings back the caller's transform, line width and join, while the operator set by the caller,
  // such as CLEAR, stays in force throughout because saving copies it.
  cairo_restore(cr);
}

void gPause(cairo_t* cr) {
  kit::roundedRect(cr, -26, -34, 18, 68, 6);
  kit::roundedRect(cr, 8, -34, 18, 68, 6);
  cairo_fill(cr);
}
void gPlay(cairo_t* cr) {
  cairo_move_to(cr, -20, -34);
  cairo_line_to(cr, 34, 0);
  cairo_line_to(cr, -20, 34);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 10);
  // Stroking the outline before filling rounds the corners and grows the shape by half the line
  // width, here 5 units. The preserve variant is needed because a plain stroke would leave nothing
  // to fill.
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}
void gReplay(cairo_t* cr) {
  // Sweeps clockwise from -63 to 243 degrees, which leaves a 54-degree gap centred on the top.
  cairo_arc(cr, 0, 2, 30, -kPi * 0.35, kPi * 1.35);
  strokeRound(cr, 12);
  const double a = -kPi * 0.35;
  // The head sits at the start angle of the arc, moved 2 right and 2 up. Adding a quarter turn
  // gives the clockwise tangent there, and 0.2 radians tilts it slightly further.
  arrowHead(cr, 30 * std::cos(a) + 2, 2 + 30 * std::sin(a) - 2, a + kPi / 2 + 0.2, 16);
}
void gRotate(cairo_t* cr) {
  // Runs anticlockwise from 225 degrees through the left, bottom and right to -9 degrees, a sweep
  // of 234 degrees. Plain cairo_arc would take the other way round, over the top.
  cairo_arc_negative(cr, 0, 4, 30, kPi * 1.25, -kPi * 0.05);
  strokeRound(cr, 12);
  const double a = kPi * 1.25;
  // Subtracting a quarter turn gives the anticlockwise tangent, the mirror of the sum used in
  // gReplay.
  arrowHead(cr, 30 * std::cos(a), 4 + 30 * std::sin(a), a - kPi / 2 - 0.15, 17);
}
void gHome(cairo_t* cr) {
  cairo_move_to(cr, 0, -38);
  cairo_line_to(cr, 40, 2);
  cairo_line_to(cr, 28, 2);
  cairo_line_to(cr, 28, 36);
  cairo_line_to(cr, 9, 36);
  cairo_line_to(cr, 9, 14);
  cairo_line_to(cr, -9, 14);
  cairo_line_to(cr, -9, 36);
  cairo_line_to(cr, -28, 36);
  cairo_line_to(cr, -28, 2);
  cairo_line_to(cr, -40, 2);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}
void gClose(cairo_t* cr) {
  cairo_move_to(cr, -26, -26);
  cairo_line_to(cr, 26, 26);
  cairo_move_to(cr, 26, -26);
  cairo_line_to(cr, -26, 26);
  strokeRound(cr, 15);
}
// Walks 32 points round the centre, four to a tooth: two at radius 40 for the tip, then two at
// radius 30 for the gap. The half-step offset of 5.6 degrees puts the middle of the first tip edge
// at 11.25 degrees.
void gGear(cairo_t* cr) {
  cairo_new_sub_path(cr);
  const int teeth = 8;
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = i * 2 * kPi / (teeth * 4) + kPi / (teeth * 4);
    const double r = (i % 4 == 0 || i % 4 == 1) ? 40 : 30;
    cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4);
  cairo_stroke_preserve(cr);
  // Starts the hole as its own subpath, since an arc added to a current point would first draw a
  // line to it. It comes after the stroke so that the outline does not narrow the hole.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, 0, 13, 2 * kPi, 0);
  // With the even-odd rule the area inside both outlines stays empty, whichever way the two are
  // wound. The default rule is put back after the fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}
void speakerBody(cairo_t* cr) {
  cairo_move_to(cr, -38, -13);
  cairo_line_to(cr, -22, -13);
  cairo_line_to(cr, 0, -32);
  cairo_line_to(cr, 0, 32);
  cairo_line_to(cr, -22, 13);
  cairo_line_to(cr, -38, 13);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 6);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}
void gSpeaker(cairo_t* cr) {
  speakerBody(cr);
  // The two waves are stroked one at a time, because a second arc on the same path would be joined
  // to the first by a line. Both span about 51 degrees above and below the axis.
  cairo_arc(cr, 2, 0, 16, -kPi / 3.5, kPi / 3.5);
  strokeRound(cr, 7);
  cairo_arc(cr, 2, 0, 32, -kPi / 3.5, kPi / 3.5);
  strokeRound(cr, 7);
}
void gSpeakerOff(cairo_t* cr) {
  speakerBody(cr);
  cairo_move_to(cr, 14, -14);
  cairo_line_to(cr, 40, 14);
  cairo_move_to(cr, 40, -14);
  cairo_line_to(cr, 14, 14);
  strokeRound(cr, 8);
}
// Builds the two note heads as circles stretched to 1.3 times their width, then adds the stems and
// a slanted beam. The scale is undone before anything is drawn, but the points already in the path
// keep their stretched places.
void noteBody(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, -22, 24);
  cairo_scale(cr, 1.3, 1.0);
  kit::circle(cr, 0, 0, 11);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 22, 16);
  cairo_scale(cr, 1.3, 1.0);
  kit::circle(cr, 0, 0, 11);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_move_to(cr, -9, 24);
  cairo_line_to(cr, -9, -26);
  cairo_line_to(cr, 35, -36);
  cairo_line_to(cr, 35, 16);
  cairo_set_line_width(cr, 7);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, -9, -26);
  cairo_line_to(cr, 35, -36);
  cairo_line_to(cr, 35, -24);
  cairo_line_to(cr, -9, -14);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void gMusic(cairo_t* cr) {
  noteBody(cr);
}
void gMusicOff(cairo_t* cr) {
  noteBody(cr);
  cairo_move_to(cr, -40, -40);
  cairo_line_to(cr, 40, 40);
  strokeRound(cr, 8);
}
// The three columns differ in height but share a foot at y 34: -6 + 40, -28 + 62 and 6 + 28.
void gPodium(cairo_t* cr) {
  kit::roundedRect(cr, -40, -6, 24, 40, 3);
  kit::roundedRect(cr, -12, -28, 24, 62, 3);
  kit::roundedRect(cr, 16, 6, 24, 28, 3);
  cairo_fill(cr);
  kit::star(cr, 0, -40, 9, 4, 5);
  cairo_fill(cr);
}
void gTrophy(cairo_t* cr) {
  cairo_move_to(cr, -26, -36);
  cairo_line_to(cr, 26, -36);
  cairo_curve_to(cr, 26, -4, 14, 8, 0, 8);
  cairo_curve_to(cr, -14, 8, -26, -4, -26, -36);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, -26, -20, 12, kPi / 2, 3 * kPi / 2);
  cairo_new_sub_path(cr);
  // The right handle mirrors the left one, so it runs from bottom to top in the negative direction
  // to bulge outwards. The new subpath before it keeps the two handles from being joined across
  // the cup.
  cairo_arc_negative(cr, 26, -20, 12, kPi / 2, -kPi / 2);
  strokeRound(cr, 6);
  cairo_rectangle(cr, -6, 6, 12, 16);
  kit::roundedRect(cr, -22, 22, 44, 12, 3);
  cairo_fill(cr);
}
void gMedal(cairo_t* cr) {
  cairo_move_to(cr, -24, -42);
  cairo_line_to(cr, -8, -42);
  cairo_line_to(cr, 6, -8);
  cairo_line_to(cr, -8, -4);
  cairo_close_path(cr);
  cairo_move_to(cr, 24, -42);
  cairo_line_to(cr, 8, -42);
  cairo_line_to(cr, -6, -8);
  cairo_line_to(cr, 8, -4);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The disc reaches up to y -12 and so covers the lower ends of the ribbons, which stop at -8 and
  // -4. It has to come after them.
  kit::circle(cr, 0, 14, 26);
  cairo_fill(cr);
}
// Joins three clockwise arcs into one outline; cairo links the end of one arc to the start of the
// next with a straight line, and closing the path gives the base. The new subpath avoids a stray
// line into the first arc.
void cloud(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, -20, 10, 18, kPi / 2, 3 * kPi / 2 - 0.3);
  cairo_arc(cr, 0, -6, 24, kPi + 0.4, -0.3);
  cairo_arc(cr, 24, 8, 18, -kPi / 2 - 0.2, kPi / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void gCloudUp(cairo_t* cr) {
  cloud(cr);
  // CLEAR erases whatever the drawing target holds under the shape, so this works as a cut-out
  // only while the glyph is on its own group. Drawn straight on a picture, it would punch through
  // that as well.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_move_to(cr, 0, 22);
  cairo_line_to(cr, 0, -6);
  strokeRound(cr, 8);
  arrowHead(cr, 0, -10, -kPi / 2, 9);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}
void gCloudDown(cairo_t* cr) {
  cloud(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_move_to(cr, 0, -14);
  cairo_line_to(cr, 0, 12);
  strokeRound(cr, 8);
  arrowHead(cr, 0, 16, kPi / 2, 9);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}
void gHeart(cairo_t* cr) {
  cairo_move_to(cr, 0, 36);
  cairo_curve_to(cr, -50, 4, -36, -40, 0, -18);
  cairo_curve_to(cr, 36, -40, 50, 4, 0, 36);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void gGrid(cairo_t* cr) {
  // i % 2 picks the column and i / 2 the row. Tiles of 30 at a pitch of 38 leave gaps of 8, so i =
  // 3 starts at (4, 4) and ends at 34, matching the -34 on the other side.
  for (int i = 0; i < 4; ++i) kit::roundedRect(cr, -34 + (i % 2) * 38, -34 + (i / 2) * 38, 30, 30, 7);
  cairo_fill(cr);
}
// Holds one arrow pointing right and turns it, so the four directions cannot drift apart in shape.
// A quarter turn of kPi / 2 points down.
void arrow(cairo_t* cr, double angle) {
  cairo_save(cr);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 36, 0);
  cairo_line_to(cr, 2, -32);
  cairo_line_to(cr, 2, -13);
  cairo_line_to(cr, -34, -13);
  cairo_line_to(cr, -34, 13);
  cairo_line_to(cr, 2, 13);
  cairo_line_to(cr, 2, 32);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 7);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}
void gArrowLeft(cairo_t* cr) {
  arrow(cr, kPi);
}
void gArrowRight(cairo_t* cr) {
  arrow(cr, 0);
}
void gArrowDown(cairo_t* cr) {
  arrow(cr, kPi / 2);
}
void gArrowUp(cairo_t* cr) {
  arrow(cr, -kPi / 2);
}
void gCheck(cairo_t* cr) {
  cairo_move_to(cr, -30, 2);
  cairo_line_to(cr, -8, 24);
  cairo_line_to(cr, 32, -22);
  strokeRound(cr, 14);
}
void gLock(cairo_t* cr) {
  cairo_arc(cr, 0, -8, 18, kPi, 2 * kPi);
  // The right leg continues the arc, while the left leg is a separate line ending where the arc
  // began. Both stop at y 0, hidden by the body that starts at -4 and is painted afterwards.
  cairo_line_to(cr, 18, 0);
  cairo_move_to(cr, -18, 0);
  cairo_line_to(cr, -18, -8);
  strokeRound(cr, 9);
  kit::roundedRect(cr, -30, -4, 60, 42, 8);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  kit::circle(cr, 0, 12, 6);
  cairo_fill(cr);
  cairo_rectangle(cr, -3, 12, 6, 14);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}
void gStar(cairo_t* cr) {
  kit::star(cr, 0, 4, 44, 19, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}
void gCart(cairo_t* cr) {
  cairo_move_to(cr, -42, -30);
  cairo_line_to(cr, -30, -30);
  cairo_line_to(cr, -20, 14);
  cairo_line_to(cr, 28, 14);
  strokeRound(cr, 7);
  cairo_move_to(cr, -26, -18);
  cairo_line_to(cr, 38, -18);
  cairo_line_to(cr, 30, 6);
  cairo_line_to(cr, -20, 6);
  cairo_close_path(cr);
  cairo_fill(cr);
  kit::circle(cr, -14, 28, 7);
  kit::circle(cr, 22, 28, 7);
  cairo_fill(cr);
}
void gVideo(cairo_t* cr) {
  kit::roundedRect(cr, -40, -28, 58, 56, 10);
  cairo_fill(cr);
  cairo_move_to(cr, 20, -6);
  cairo_line_to(cr, 42, -22);
  cairo_line_to(cr, 42, 22);
  cairo_line_to(cr, 20, 6);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_move_to(cr, -20, -14);
  cairo_line_to(cr, 2, 0);
  cairo_line_to(cr, -20, 14);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}
void gSwap(cairo_t* cr) {
  cairo_move_to(cr, -32, -14);
  cairo_line_to(cr, 24, -14);
  cairo_move_to(cr, 32, 14);
  cairo_line_to(cr, -24, 14);
  strokeRound(cr, 9);
  // The head's back edge lies at 30 - 0.55 * 12 = 23.4, so the shaft ending at 24 meets it without
  // showing through the tip.
  arrowHead(cr, 30, -14, 0, 12);
  arrowHead(cr, -30, 14, kPi, 12);
}
void gPlus(cairo_t* cr) {
  cairo_move_to(cr, 0, -30);
  cairo_line_to(cr, 0, 30);
  cairo_move_to(cr, -30, 0);
  cairo_line_to(cr, 30, 0);
  strokeRound(cr, 15);
}
void gQuestion(cairo_t* cr) {
  // Turns clockwise over the top from 189 to 423 degrees, which is 63, and the line then carries
  // the hook back to the centre.
  cairo_arc(cr, 0, -14, 20, kPi * 1.05, kPi * 2.35);
  cairo_line_to(cr, 0, 12);
  strokeRound(cr, 11);
  kit::circle(cr, 0, 32, 7);
  cairo_fill(cr);
}
void gGlobe(cairo_t* cr) {
  kit::circle(cr, 0, 0, 38);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_scale(cr, 0.45, 1);
  kit::circle(cr, 0, 0, 38);
  // Undoes the squeeze before stroking, so the meridian ellipse gets a line of even thickness;
  // under the scale its sides would come out thinner.
  cairo_restore(cr);
  cairo_move_to(cr, -38, 0);
  cairo_line_to(cr, 38, 0);
  cairo_move_to(cr, -32, -18);
  cairo_line_to(cr, 32, -18);
  cairo_move_to(cr, -32, 18);
  cairo_line_to(cr, 32, 18);
  cairo_move_to(cr, 0, -38);
  cairo_line_to(cr, 0, 38);
  strokeRound(cr, 5);
}
void gCrown(cairo_t* cr) {
  cairo_move_to(cr, -38, 26);
  cairo_line_to(cr, -42, -22);
  cairo_line_to(cr, -18, 0);
  cairo_line_to(cr, 0, -32);
  cairo_line_to(cr, 18, 0);
  cairo_line_to(cr, 42, -22);
  cairo_line_to(cr, 38, 26);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  kit::roundedRect(cr, -38, 30, 76, 9, 3);
  cairo_fill(cr);
}
void gChevronRight(cairo_t* cr) {
  cairo_move_to(cr, -12, -30);
  cairo_line_to(cr, 18, 0);
  cairo_line_to(cr, -12, 30);
  strokeRound(cr, 14);
}
void gChevronLeft(cairo_t* cr) {
  cairo_move_to(cr, 12, -30);
  cairo_line_to(cr, -18, 0);
  cairo_line_to(cr, 12, 30);
  strokeRound(cr, 14);
}
void gExit(cairo_t* cr) {
  cairo_move_to(cr, 4, -24);
  cairo_line_to(cr, 4, -36);
  cairo_line_to(cr, -34, -36);
  cairo_line_to(cr, -34, 36);
  cairo_line_to(cr, 4, 36);
  cairo_line_to(cr, 4, 24);
  strokeRound(cr, 8);
  cairo_move_to(cr, -12, 0);
  cairo_line_to(cr, 26, 0);
  strokeRound(cr, 9);
  arrowHead(cr, 30, 0, 0, 11);
}
void gPerson(cairo_t* cr) {
  kit::circle(cr, 0, -16, 17);
  cairo_fill(cr);
  cairo_move_to(cr, -34, 38);
  cairo_curve_to(cr, -34, 6, -18, 4, 0, 4);
  cairo_curve_to(cr, 18, 4, 34, 6, 34, 38);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void gBolt(cairo_t* cr) {
  cairo_move_to(cr, 8, -42);
  cairo_line_to(cr, -24, 6);
  cairo_line_to(cr, -2, 6);
  cairo_line_to(cr, -10, 42);
  cairo_line_to(cr, 24, -8);
  cairo_line_to(cr, 2, -8);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
}
void gBlocks(cairo_t* cr) {
  const double s = 26;
  // Cells are given in units of s, three in a row and one below the middle. Insetting by 1.5 on
  // each side leaves gaps of 3, so the first square starts at (-37.5, -24.5) and is 23 wide.
  const double cells[4][2] = {{-1.5, -1}, {-0.5, -1}, {0.5, -1}, {-0.5, 0}};
  for (const auto& c : cells) kit::roundedRect(cr, c[0] * s + 1.5, c[1] * s + 1.5, s - 3, s - 3, 5);
  cairo_fill(cr);
}
void gFlag(cairo_t* cr) {
  cairo_move_to(cr, -26, 40);
  cairo_line_to(cr, -26, -38);
  strokeRound(cr, 8);
  cairo_move_to(cr, -24, -38);
  cairo_curve_to(cr, -4, -46, 10, -28, 34, -36);
  cairo_line_to(cr, 34, 0);
  // The lower edge is the upper curve moved down by 36 and followed backwards, which keeps the
  // cloth equally high along its length. Change both curves together.
  cairo_curve_to(cr, 10, 8, -4, -10, -24, -2);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void gTimer(cairo_t* cr) {
  kit::circle(cr, 0, 6, 34);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 6);
  cairo_line_to(cr, 0, -14);
  cairo_move_to(cr, 0, 6);
  cairo_line_to(cr, 14, 14);
  strokeRound(cr, 7);
  // The button's foot at y -32 just touches the ring, whose outer edge is 6 - 34 - 4 = -32.
  kit::roundedRect(cr, -10, -42, 20, 10, 3);
  cairo_fill(cr);
}
void gList(cairo_t* cr) {
  for (int i = 0; i < 3; ++i) {
    kit::circle(cr, -30, -24 + i * 24, 6);
    kit::roundedRect(cr, -16, -29 + i * 24, 50, 10, 5);
  }
  cairo_fill(cr);
}
// Fills the slot of Glyph::None so that the table can be called without a null test.
void gNone(cairo_t*) {}

using GlyphFn = void (*)(cairo_t*);
// Indexed by the enum value, so the order must follow Glyph exactly. The size comes from Count: an
// extra entry will not compile, but a forgotten one leaves a null pointer at the end, and two
// swapped ones silently draw the wrong picture.
constexpr std::array<GlyphFn, static_cast<size_t>(Glyph::Count)> kGlyphs = {
    gNone,      gPause,      gPlay,     gReplay,   gHome,   gClose,        gGear,
    gSpeaker,   gSpeakerOff, gMusic,    gMusicOff, gPodium, gTrophy,       gMedal,
    gCloudUp,   gCloudDown,  gHeart,    gGrid,     gRotate, gArrowLeft,    gArrowRight,
    gArrowDown, gArrowUp,    gCheck,    gLock,     gStar,   gCart,         gVideo,
    gSwap,      gPlus,       gQuestion, gGlobe,    gCrown,  gChevronRight, gChevronLeft,
    gExit,      gPerson,     gBolt,     gBlocks,   gFlag,   gTimer,        gList};

// Places the design square at (cx, cy) and scales it, line widths included: at size 50 a point 40
// units right of the centre lands 20 away. The size must not be zero, as cairo treats a zero scale
// as an error.
void paintGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size) {
  const auto i = static_cast<size_t>(g);
  // Turns away Count and anything beyond it before the table is read.
  if (i >= kGlyphs.size()) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size / 100.0, size / 100.0);
  kGlyphs[i](cr);
  cairo_restore(cr);
}

}  // namespace

// Paints the shadow first and the glyph above it. A group saves and restores the drawing state,
// but popping it to the source replaces the caller's source, so set a colour again before drawing
// on. The path should be empty on entry, since a leftover one would join the glyph's first stroke
// or fill.
void drawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size, Rgb color, bool shadow,
               double alpha) {
  // Glyphs that cut holes (CLEAR) are drawn on their own layer so the hole shows what lies below.
  if (shadow) {
    cairo_push_group(cr);
    setColor(cr, pal::kInk);
    // The shadow is the same shape moved down by 4.5 percent of the size, for instance 2.9 at size
    // 64.
    paintGlyph(cr, g, cx, cy + size * 0.045, size);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.35 * alpha);
  }
  cairo_push_group(cr);
  setColor(cr, color);
  paintGlyph(cr, g, cx, cy, size);
  cairo_pop_group_to_source(cr);
  // Applying the opacity to the finished group keeps overlapping strokes and fills from adding up
  // to darker patches.
  cairo_paint_with_alpha(cr, alpha);
}

}  // namespace art
