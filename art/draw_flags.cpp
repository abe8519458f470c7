// Country flags "<code>-hd": simple flat flags for the common codes, a neutral globe card ("-hd") for
// every other code, including the empty one.
#include <array>
#include <cmath>
#include <string>

#include "art/draw_glyphs.h"
#include "art/draw_kit.h"
#include "art/palette.h"
#include "art/sprite_registry.h"

namespace art::detail {
namespace {

using kit::kPi;

// Plain paints the whole field in the first colour and ignores the weights. The direction is also
// read by the Crescent emblem to choose its size and place.
enum class Bands { Horizontal, Vertical, Plain };
// Selects the drawing that emblem() lays over the bands. The switch there has no default, so a new
// value without its own case would paint nothing.
enum class Emblem {
  None,
  Disc,
  Taegeuk,
  UsCanton,
  UnionJack,
  CnStars,
  TwCanton,
  Maple,
  BrDiamond,
  Wheel,
  Star,
  NordicCross,
  BorderedNordic,
  SwissCross,
  Crescent,
  HoistTriangle,
  SouthernCross,
  StarOfDavid,
  Sun,
  ChileCanton,
  GreekCanton,
};

// A flag is painted in two steps: drawBands lays the field from bands, colors and weights, then
// emblem() adds the figure. The weights are relative to their own sum, so {1, 2, 1} means a
// quarter, a half and a quarter.
struct FlagSpec {
  const char* code;
  Bands bands;
  std::array<uint32_t, 5> colors;  // band colours (0 ends the list early)
  std::array<int, 5> weights;      // relative band sizes
  Emblem emblem;
  // What the two colours mean depends on the emblem: for the Nordic crosses the first is the cross
  // and the second its border, for the union flag the red and the white. Emblems with a single
  // colour leave the second at 0.
  uint32_t emblemColor;
  uint32_t emblemColor2;
};

// It has bits set above the 24 colour bits, so it cannot equal a band colour. Zero could not serve
// as the marker, because 0x000000 is the black band of de, be and ee. Rows that fill all five
// slots carry no marker.
constexpr uint32_t kEnd = 0xFF000000;  // marks an unused band slot

// clang-format off
constexpr FlagSpec kFlags[] = {
    {"kr", Bands::Plain, {0xFFFFFF, kEnd}, {1}, Emblem::Taegeuk, 0xCD2E3A, 0x0047A0},
    {"jp", Bands::Plain, {0xFFFFFF, kEnd}, {1}, Emblem::Disc, 0xBC002D, 0},
    {"us", Bands::Plain, {0xFFFFFF, kEnd}, {1}, Emblem::UsCanton, 0xB22234, 0x3C3B6E},
    {"gb", Bands::Plain, {0x012169, kEnd}, {1}, Emblem::UnionJack, 0xC8102E, 0xFFFFFF},
    {"uk", Bands::Plain, {0x012169, kEnd}, {1}, Emblem::UnionJack, 0xC8102E, 0xFFFFFF},
    {"cn", Bands::Plain, {0xDE2910, kEnd}, {1}, Emblem::CnStars, 0xFFDE00, 0},
    {"tw", Bands::Plain, {0xFE0000, kEnd}, {1}, Emblem::TwCanton, 0x000095, 0xFFFFFF},
    {"de", Bands::Horizontal, {0x000000, 0xDD0000, 0xFFCE00, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"fr", Bands::Vertical, {0x0055A4, 0xFFFFFF, 0xEF4135, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"it", Bands::Vertical, {0x009246, 0xFFFFFF, 0xCE2B37, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"es", Bands::Horizontal, {0xAA151B, 0xF1BF00, 0xAA151B, kEnd}, {1, 2, 1}, Emblem::None, 0, 0},
    {"ca", Bands::Vertical, {0xD80621, 0xFFFFFF, 0xD80621, kEnd}, {1, 2, 1}, Emblem::Maple, 0xD80621, 0},
    {"br", Bands::Plain, {0x009C3B, kEnd}, {1}, Emblem::BrDiamond, 0xFFDF00, 0x002776},
    {"mx", Bands::Vertical, {0x006847, 0xFFFFFF, 0xCE1126, kEnd}, {1, 1, 1}, Emblem::Disc, 0x8C6A2F, 0},
    {"ru", Bands::Horizontal, {0xFFFFFF, 0x0039A6, 0xD52B1E, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"in", Bands::Horizontal, {0xFF9933, 0xFFFFFF, 0x138808, kEnd}, {1, 1, 1}, Emblem::Wheel, 0x000080, 0},
    {"au", Bands::Plain, {0x012169, kEnd}, {1}, Emblem::SouthernCross, 0xFFFFFF, 0xC8102E},
    {"nz", Bands::Plain, {0x012169, kEnd}, {1}, Emblem::SouthernCross, 0xC8102E, 0xC8102E},
    {"id", Bands::Horizontal, {0xCE1126, 0xFFFFFF, kEnd}, {1, 1}, Emblem::None, 0, 0},
    {"mc", Bands::Horizontal, {0xCE1126, 0xFFFFFF, kEnd}, {1, 1}, Emblem::None, 0, 0},
    {"th", Bands::Horizontal, {0xA51931, 0xF4F5F8, 0x2D2A4A, 0xF4F5F8, 0xA51931}, {1, 1, 2, 1, 1}, Emblem::None, 0, 0},
    {"vn", Bands::Plain, {0xDA251D, kEnd}, {1}, Emblem::Star, 0xFFFF00, 0},
    {"ph", Bands::Horizontal, {0x0038A8, 0xCE1126, kEnd}, {1, 1}, Emblem::HoistTriangle, 0xFFFFFF, 0xFCD116},
    {"sg", Bands::Horizontal, {0xEF3340, 0xFFFFFF, kEnd}, {1, 1}, Emblem::Crescent, 0xFFFFFF, 0},
    {"tr", Bands::Plain, {0xE30A17, kEnd}, {1}, Emblem::Crescent, 0xFFFFFF, 0},
    {"nl", Bands::Horizontal, {0xAE1C28, 0xFFFFFF, 0x21468B, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"be", Bands::Vertical, {0x000000, 0xFDDA24, 0xEF3340, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"se", Bands::Plain, {0x006AA7, kEnd}, {1}, Emblem::NordicCross, 0xFECC00, 0},
    {"no", Bands::Plain, {0xBA0C2F, kEnd}, {1}, Emblem::BorderedNordic, 0x00205B, 0xFFFFFF},
    {"dk", Bands::Plain, {0xC8102E, kEnd}, {1}, Emblem::NordicCross, 0xFFFFFF, 0},
    {"fi", Bands::Plain, {0xFFFFFF, kEnd}, {1}, Emblem::NordicCross, 0x002F6C, 0},
    {"is", Bands::Plain, {0x02529C, kEnd}, {1}, Emblem::BorderedNordic, 0xDC1E35, 0xFFFFFF},
    {"ch", Bands::Plain, {0xDA291C, kEnd}, {1}, Emblem::SwissCross, 0xFFFFFF, 0},
    {"at", Bands::Horizontal, {0xC8102E, 0xFFFFFF, 0xC8102E, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"pl", Bands::Horizontal, {0xFFFFFF, 0xDC143C, kEnd}, {1, 1}, Emblem::None, 0, 0},
    {"ua", Bands::Horizontal, {0x0057B7, 0xFFD700, kEnd}, {1, 1}, Emblem::None, 0, 0},
    {"ie", Bands::Vertical, {0x169B62, 0xFFFFFF, 0xFF883E, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"pt", Bands::Vertical, {0x006600, 0xFF0000, kEnd}, {2, 3}, Emblem::Disc, 0xFFCC00, 0},
    {"ar", Bands::Horizontal, {0x74ACDF, 0xFFFFFF, 0x74ACDF, kEnd}, {1, 1, 1}, Emblem::Sun, 0xF6B40E, 0},
    {"uy", Bands::Horizontal, {0xFFFFFF, 0x0038A8, 0xFFFFFF, 0x0038A8, 0xFFFFFF}, {1, 1, 1, 1, 1}, Emblem::None, 0, 0},
    {"cl", Bands::Horizontal, {0xFFFFFF, 0xD52B1E, kEnd}, {1, 1}, Emblem::ChileCanton, 0x0039A6, 0xFFFFFF},
    {"co", Bands::Horizontal, {0xFCD116, 0x003893, 0xCE1126, kEnd}, {2, 1, 1}, Emblem::None, 0, 0},
    {"pe", Bands::Vertical, {0xD91023, 0xFFFFFF, 0xD91023, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"gr", Bands::Horizontal, {0x0D5EAF, 0xFFFFFF, 0x0D5EAF, 0xFFFFFF, 0x0D5EAF}, {1, 1, 1, 1, 1}, Emblem::GreekCanton, 0x0D5EAF, 0xFFFFFF},
    {"il", Bands::Horizontal, {0xFFFFFF, 0x0038B8, 0xFFFFFF, 0x0038B8, 0xFFFFFF}, {2, 1, 4, 1, 2}, Emblem::StarOfDavid, 0x0038B8, 0},
    {"hu", Bands::Horizontal, {0xCE2939, 0xFFFFFF, 0x477050, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"cz", Bands::Horizontal, {0xFFFFFF, 0xD7141A, kEnd}, {1, 1}, Emblem::HoistTriangle, 0x11457E, 0x11457E},
    {"ro", Bands::Vertical, {0x002B7F, 0xFCD116, 0xCE1126, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"ng", Bands::Vertical, {0x008751, 0xFFFFFF, 0x008751, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"ee", Bands::Horizontal, {0x0072CE, 0x000000, 0xFFFFFF, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"lt", Bands::Horizontal, {0xFDB913, 0x006A44, 0xC1272D, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"bg", Bands::Horizontal, {0xFFFFFF, 0x00966E, 0xD62612, kEnd}, {1, 1, 1}, Emblem::None, 0, 0},
    {"hk", Bands::Plain, {0xDE2910, kEnd}, {1}, Emblem::Star, 0xFFFFFF, 0},
};
// clang-format on

void setHex(cairo_t* cr, uint32_t c, double a = 1.0) {
  // Lets the emblem code use the table's raw 0xRRGGBB numbers directly.
  setColor(cr, hex(c), a);
}

// Paints the field under the emblem. It counts bands up to the marker or the fifth slot and sums
// only the weights of those it counted, so the parts add up to 1.
void drawBands(cairo_t* cr, double w, double h, const FlagSpec& f) {
  int n = 0, total = 0;
  while (n < 5 && f.colors[n] != kEnd) total += f.weights[n++];
  if (f.bands == Bands::Plain || n <= 1) {
    cairo_rectangle(cr, 0, 0, w, h);
    setHex(cr, f.colors[0]);
    cairo_fill(cr);
    return;
  }
  // Running start of the next band as a fraction of the flag. For es, weights 1, 2, 1 total 4, so
  // the bands start at 0, 0.25 and 0.75.
  double at = 0;
  for (int i = 0; i < n; ++i) {
    const double part = static_cast<double>(f.weights[i]) / total;
    if (f.bands == Bands::Horizontal) {
      // The extra half unit runs under the next band, which is painted over it, so no thin seam
      // shows at an edge that falls between pixels. The last band overshoots the flag, and the
      // clip in drawFlag cuts that off.
      cairo_rectangle(cr, 0, at * h, w, part * h + 0.5);
    } else {
      cairo_rectangle(cr, at * w, 0, part * w + 0.5, h);
    }
    setHex(cr, f.colors[i]);
    cairo_fill(cr);
    at += part;
  }
}

// Fills a five-pointed star in whatever colour is current, so callers set the colour first and can
// then draw several stars in a row. The turn is in radians.
void starAt(cairo_t* cr, double cx, double cy, double r, double turn = 0) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, turn);
  kit::star(cr, 0, 0, r, r * 0.4, 5);
  cairo_restore(cr);
  cairo_fill(cr);
}

// Draws the figure in flag coordinates, from 0 to w and 0 to h, over a field already painted. Most
// lengths are taken from h so that discs and stars keep their proportions. Some shapes run over
// the edge and depend on the caller's clip. SouthernCross calls this function once more for its
// canton, with a union flag, so the recursion stops there.
void emblem(cairo_t* cr, double w, double h, const FlagSpec& f) {
  const uint32_t c1 = f.emblemColor, c2 = f.emblemColor2;
  switch (f.emblem) {
    case Emblem::None:
      break;
    // A first band weight of 2 selects the larger disc at 0.4 of the width, which is where weights
    // 2 and 3 meet. Another Disc row starting with 2 would get that disc as well.
    case Emblem::Disc:
      // Portugal's disc sits on the band edge; Mexico's emblem is small.
      if (f.weights[0] == 2) {
        kit::circle(cr, w * 0.4, h / 2, h * 0.28);
      } else {
        kit::circle(cr, w / 2, h / 2, h * 0.17);
      }
      setHex(cr, c1);
      cairo_fill(cr);
      break;
    case Emblem::Taegeuk: {
      const double r = h * 0.25, cx = w / 2, cy = h / 2;
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, 0.59);
      // The whole disc is painted in the second colour first; the next shape then covers half of
      // it in the first.
      kit::circle(cr, 0, 0, r);
      setHex(cr, c2);
      cairo_fill(cr);
      // Three arcs trace one closed shape. With y pointing down, the first goes from the left end
      // over the top to the right end, the second dips below the axis back to the centre, and the
      // third, run backwards, rises above it to the left end. Each starts where the one before
      // stopped, so no stray line joins them.
      cairo_arc(cr, 0, 0, r, kPi, 2 * kPi);
      cairo_arc(cr, r / 2, 0, r / 2, 0, kPi);
      cairo_arc_negative(cr, -r / 2, 0, r / 2, 0, kPi);
      cairo_close_path(cr);
      setHex(cr, c1);
      cairo_fill(cr);
      cairo_restore(cr);
      // Four trigrams, as short black bars at the corners.
      const double corners[4][3] = {{w * 0.2, h * 0.22, 0.59},
                                    {w * 0.8, h * 0.78, 0.59},
                                    {w * 0.8, h * 0.22, -0.59},
                                    {w * 0.2, h * 0.78, -0.59}};
      // Each entry holds a position and a turn. The restore undoes the turn but not the path, so
      // the bars of the four corners collect and are filled together.
      for (const auto& k : corners) {
        cairo_save(cr);
        cairo_translate(cr, k[0], k[1]);
        cairo_rotate(cr, k[2]);
        // Three bars, 0.07 h apart and 0.05 h thick; subtracting half the thickness centres the
        // middle bar on the corner's point.
        for (int i = -1; i <= 1; ++i)
          cairo_rectangle(cr, -h * 0.11, i * h * 0.07 - h * 0.025, h * 0.22, h * 0.05);
        cairo_restore(cr);
      }
      setHex(cr, 0x000000);
      cairo_fill(cr);
      break;
    }
    case Emblem::UsCanton: {
      // Steps of two paint stripes 0, 2, up to 12: seven coloured stripes, with the white field
      // showing as the six between. The extra 0.3 overlaps the edges slightly.
      for (int i = 0; i < 13; i += 2) cairo_rectangle(cr, 0, i * h / 13, w, h / 13 + 0.3);
      setHex(cr, c1);
      cairo_fill(cr);
      // Seven thirteenths of the height puts the canton's lower edge at the bottom of the seventh
      // stripe. It comes after the stripes because it covers their left ends.
      cairo_rectangle(cr, 0, 0, w * 0.4, h * 7 / 13);
      setHex(cr, c2);
      cairo_fill(cr);
      // Small dots in a 4 by 5 grid stand for the stars, which would be too fine at this size.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
          kit::circle(cr, w * 0.04 + c * w * 0.08, h * 0.07 + r * h * 0.125, h * 0.025);
      setHex(cr, 0xFFFFFF);
      cairo_fill(cr);
      break;
    }
    case Emblem::UnionJack: {
      // Square caps carry the diagonals beyond the corners so that no notch of the field shows
      // there; the clip trims the excess.
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
      // The order matters: wide white diagonals, narrow red ones, the white upright cross, then
      // the red one. Each layer hides the middle of the one below and leaves a border. The upright
      // cross is 0.34 h wide in white and 0.2 h in red, so 0.07 h of white remains on both sides.
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, w, h);
      cairo_move_to(cr, w, 0);
      cairo_line_to(cr, 0, h);
      setHex(cr, c2);
      cairo_set_line_width(cr, h * 0.2);
      cairo_stroke(cr);
      // The stroke above used up the path, so the diagonals are laid again for the narrower red.
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, w, h);
      cairo_move_to(cr, w, 0);
      cairo_line_to(cr, 0, h);
      setHex(cr, c1);
      cairo_set_line_width(cr, h * 0.07);
      cairo_stroke(cr);
      cairo_rectangle(cr, w / 2 - h * 0.17, 0, h * 0.34, h);
      cairo_rectangle(cr, 0, h / 2 - h * 0.17, w, h * 0.34);
      setHex(cr, c2);
      cairo_fill(cr);
      cairo_rectangle(cr, w / 2 - h * 0.1, 0, h * 0.2, h);
      cairo_rectangle(cr, 0, h / 2 - h * 0.1, w, h * 0.2);
      setHex(cr, c1);
      cairo_fill(cr);
      break;
    }
    case Emblem::CnStars:
      setHex(cr, c1);
      // One large star and four small ones, each small one with its own turn. The colour set above
      // holds for all five.
      starAt(cr, w * 0.17, h * 0.27, h * 0.16);
      starAt(cr, w * 0.33, h * 0.1, h * 0.055, 0.4);
      starAt(cr, w * 0.4, h * 0.2, h * 0.055, 0.9);
      starAt(cr, w * 0.4, h * 0.35, h * 0.055, 0.2);
      starAt(cr, w * 0.33, h * 0.45, h * 0.055, 0.6);
      break;
    case Emblem::TwCanton:
      cairo_rectangle(cr, 0, 0, w / 2, h / 2);
      setHex(cr, c1);
      cairo_fill(cr);
      setHex(cr, c2);
      // Twelve points around the centre of the canton, which covers a quarter of the flag.
      kit::star(cr, w / 4, h / 4, h * 0.19, h * 0.1, 12);
      cairo_fill(cr);
      break;
    case Emblem::Maple: {
      const double cx = w / 2, cy = h * 0.52, s = h * 0.3;
      cairo_move_to(cr, cx, cy - s);
      const double pts[][2] = {{0.18, -0.55}, {0.35, -0.6}, {0.3, -0.2}, {0.7, -0.5}, {0.62, -0.2},
                               {0.85, -0.15}, {0.55, 0.2},  {0.6, 0.35}, {0.1, 0.3},  {0.06, 0.8}};
      for (const auto& p : pts) cairo_line_to(cr, cx + p[0] * s, cy + p[1] * s);
      // The points above describe the right half from the top down, in units of s. Walking them
      // backwards with x negated brings the outline up the left side as one continuous line. The 9
      // is the last index of the ten points and must change with the list.
      for (int i = 9; i >= 0; --i) cairo_line_to(cr, cx - pts[i][0] * s, cy + pts[i][1] * s);
      cairo_close_path(cr);
      setHex(cr, c1);
      cairo_fill(cr);
      break;
    }
    case Emblem::BrDiamond:
      cairo_move_to(cr, w / 2, h * 0.1);
      cairo_line_to(cr, w * 0.92, h / 2);
      cairo_line_to(cr, w / 2, h * 0.9);
      cairo_line_to(cr, w * 0.08, h / 2);
      cairo_close_path(cr);
      setHex(cr, c1);
      cairo_fill(cr);
      kit::circle(cr, w / 2, h / 2, h * 0.22);
      setHex(cr, c2);
      cairo_fill(cr);
      break;
    // The rim is stroked before the spokes because they use a thinner line. The twelve spokes are
    // 30 degrees apart and end on the rim, which has the same radius of 0.13 h.
    case Emblem::Wheel:
      kit::circle(cr, w / 2, h / 2, h * 0.13);
      setHex(cr, c1);
      cairo_set_line_width(cr, h * 0.03);
      cairo_stroke(cr);
      for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + h * 0.13 * std::cos(a), h / 2 + h * 0.13 * std::sin(a));
      }
      cairo_set_line_width(cr, h * 0.015);
      cairo_stroke(cr);
      break;
    case Emblem::Star:
      setHex(cr, c1);
      starAt(cr, w / 2, h / 2 + h * 0.03, h * 0.3);
      break;
    // Both crosses stand left of the middle, at 0.36 of the width. The bordered one first lays a
    // cross 0.4 h wide in the second colour, then one 0.22 h wide on top, which leaves a border of
    // 0.09 h. The plain cross is 0.28 h wide.
    case Emblem::NordicCross:
    case Emblem::BorderedNordic: {
      const double x = w * 0.36;
      if (f.emblem == Emblem::BorderedNordic) {
        cairo_rectangle(cr, x - h * 0.2, 0, h * 0.4, h);
        cairo_rectangle(cr, 0, h / 2 - h * 0.2, w, h * 0.4);
        setHex(cr, c2);
        cairo_fill(cr);
      }
      const double t = f.emblem == Emblem::BorderedNordic ? 0.11 : 0.14;
      cairo_rectangle(cr, x - h * t, 0, h * 2 * t, h);
      cairo_rectangle(cr, 0, h / 2 - h * t, w, h * 2 * t);
      setHex(cr, c1);
      cairo_fill(cr);
      break;
    }
    // Two equal bars, 0.64 h by 0.2 h, share the flag's centre. They may overlap in one path
    // because cairo's default winding rule fills the shared square as well.
    case Emblem::SwissCross:
      cairo_rectangle(cr, w / 2 - h * 0.1, h * 0.18, h * 0.2, h * 0.64);
      cairo_rectangle(cr, w / 2 - h * 0.32, h / 2 - h * 0.1, h * 0.64, h * 0.2);
      setHex(cr, c1);
      cairo_fill(cr);
      break;
    // On a banded flag the crescent is small and sits in the upper left part; on a plain one it is
    // larger and vertically centred. The choice depends on bands alone, so sg gets the first form
    // and tr the second.
    case Emblem::Crescent: {
      const bool small = f.bands == Bands::Horizontal;
      const double cx = small ? w * 0.2 : w * 0.4, cy = small ? h * 0.25 : h / 2,
                   r = small ? h * 0.16 : h * 0.25;
      kit::circle(cr, cx, cy, r);
      // Starts the second circle separately, so no line is drawn across from the first one.
      cairo_new_sub_path(cr);
      // This circle runs against the first, so where they overlap the windings cancel and the area
      // stays unpainted. Shifted right by a quarter of the radius and slightly smaller, it leaves
      // a crescent that opens to the right.
      cairo_arc_negative(cr, cx + r * 0.25, cy, r * 0.8, 2 * kPi, 0);
      setHex(cr, c1);
      cairo_fill(cr);
      starAt(cr, cx + r * 1.15, cy, r * 0.45, kPi / 2);
      break;
    }
    case Emblem::HoistTriangle:
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, h * 0.75, h / 2);
      cairo_line_to(cr, 0, h);
      cairo_close_path(cr);
      setHex(cr, c1);
      cairo_fill(cr);
      // Equal colours mean no disc: cz repeats its blue and gets a bare triangle, while ph has a
      // second colour and gets one. The disc sits at 0.25 h, a third of the way to the tip at 0.75
      // h, which is the triangle's centre of mass.
      if (c2 != c1) {
        kit::circle(cr, h * 0.25, h / 2, h * 0.08);
        setHex(cr, c2);
        cairo_fill(cr);
      }
      break;
    case Emblem::SouthernCross: {
      // A small union canton and the stars.
      cairo_save(cr);
      cairo_rectangle(cr, 0, 0, w / 2, h / 2);
      cairo_clip(cr);
      // Row 3 of the table is gb, so a row inserted above it would put another flag's emblem in
      // the canton. Only the emblem is drawn, not the field; that works because au and nz have the
      // same blue ground as gb.
      FlagSpec jack = kFlags[3];
      // At half scale a drawing made for the full w by h lands exactly in the clipped quarter,
      // with its line widths halved too. The restore after it removes both the scale and the clip
      // before the large stars are drawn.
      cairo_scale(cr, 0.5, 0.5);
      emblem(cr, w, h, jack);
      cairo_restore(cr);
      setHex(cr, c1);
      starAt(cr, w * 0.75, h * 0.78, h * 0.08);
      starAt(cr, w * 0.62, h * 0.45, h * 0.07);
      starAt(cr, w * 0.75, h * 0.2, h * 0.07);
      starAt(cr, w * 0.88, h * 0.4, h * 0.07);
      setHex(cr, 0xFFFFFF);
      starAt(cr, w * 0.25, h * 0.75, h * 0.1);
      break;
    }
    // Two triangles with one centre, the second turned by half a circle, form the star. They are
    // stroked and not filled, so the inside stays open.
    case Emblem::StarOfDavid: {
      cairo_save(cr);
      kit::polygon(cr, w / 2, h / 2, h * 0.17, 3);
      kit::polygon(cr, w / 2, h / 2, h * 0.17, 3, kPi);
      setHex(cr, c1);
      cairo_set_line_width(cr, h * 0.035);
      cairo_stroke(cr);
      cairo_restore(cr);
      break;
    }
    case Emblem::Sun:
      setHex(cr, c1);
      kit::star(cr, w / 2, h / 2, h * 0.14, h * 0.09, 16);
      cairo_fill(cr);
      break;
    case Emblem::ChileCanton:
      // The canton is a square with half the flag's height as its side, so it is as tall as the
      // upper of cl's two equal bands.
      cairo_rectangle(cr, 0, 0, h / 2, h / 2);
      setHex(cr, c1);
      cairo_fill(cr);
      setHex(cr, c2);
      starAt(cr, h / 4, h / 4 + h * 0.01, h * 0.13);
      break;
    case Emblem::GreekCanton:
      // The sizes come from h to keep the canton square. The cross arms are 0.12 h wide and start
      // at 0.22 h, so they are centred at 0.28 h, the middle of the 0.56 h side.
      cairo_rectangle(cr, 0, 0, h * 0.56, h * 0.56);
      setHex(cr, c1);
      cairo_fill(cr);
      cairo_rectangle(cr, h * 0.22, 0, h * 0.12, h * 0.56);
      cairo_rectangle(cr, 0, h * 0.22, h * 0.56, h * 0.12);
      setHex(cr, c2);
      cairo_fill(cr);
      break;
  }
}

// Flags share one finish: rounded corners, a soft cloth sheen and a thin dark rim.
void finish(cairo_t* cr, double w, double h) {
  // Only the sheen is painted here, from faint white at the upper left through nothing in the
  // middle to faint black at the lower right. It covers a plain rectangle; the rounded corners
  // come from the clip in drawFlag, and the rim is stroked there too.
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.18);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context still holds the pattern as its source, so only the local reference is released.
  cairo_pattern_destroy(p);
}

// Draws one flag: shadow, clipped field and emblem, sheen, rim. The argument is a row of kFlags,
// and a negative one selects the globe card. With a margin of 2, the 60 by 40 sprite leaves 56 by
// 36 for the flag itself.
void drawFlag(cairo_t* cr, double w, double h, int arg) {
  const double m = 2;
  kit::roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 4);
  // The shadow lies outside the outline, so it has to be painted before the clip, which would cut
  // it away. It must also leave the outline in place for that clip.
  kit::softShadow(cr, 0, 1.5, 2, 0.4);
  cairo_save(cr);
  cairo_clip(cr);
  // Moves the origin to the flag's corner, so the drawing routines work from 0 and need not know
  // the margin.
  cairo_translate(cr, m, m);
  const double fw = w - 2 * m, fh = h - 2 * m;
  if (arg >= 0) {
    const FlagSpec& f = kFlags[arg];
    drawBands(cr, fw, fh, f);
    emblem(cr, fw, fh, f);
  } else {
    cairo_rectangle(cr, 0, 0, fw, fh);
    kit::fillVertical(cr, hex(0x3D7FC0), hex(0x1F4E8A), 0, fh);
    drawGlyph(cr, Glyph::Globe, fw / 2, fh / 2, fh * 0.8, pal::kWhite, false, 0.9);
  }
  finish(cr, fw, fh);
  // Ends the clip and the shift together. The rim needs both gone: it is placed in sprite
  // coordinates, and half of its line falls outside the outline.
  cairo_restore(cr);
  // Clipping consumed the first outline, so the same rectangle is built again for the rim.
  kit::roundedRect(cr, m, m, w - 2 * m, h - 2 * m, 4);
  cairo_set_source_rgba(cr, 0.05, 0.07, 0.15, 0.55);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

}  // namespace

// Tells whether a code has a row in the table. The comparison is exact, so "us" matches and "US"
// does not. False corresponds to the neutral card that addFlagSprites registers as "-hd".
bool hasOwnFlag(const std::string& code) {
  for (const FlagSpec& f : kFlags)
    if (code == f.code) return true;
  return false;
}

// Registers one sprite for each table row, with the row's index as the argument, so kr-hd gets 0
// and jp-hd gets 1. The neutral card follows with -1, which drawFlag tests before it touches the
// table.
void addFlagSprites(SpriteList& out) {
  const SpriteSize size{60, 40};
  for (size_t i = 0; i < std::size(kFlags); ++i)
    out.push_back({std::string(kFlags[i].code) + "-hd", size, drawFlag, static_cast<int>(i)});
  out.push_back({"-hd", size, drawFlag, -1});
}

}  // namespace art::detail
