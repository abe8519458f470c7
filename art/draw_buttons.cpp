// Buttons in both looks (stem + "1" released, stem + "2" pressed), toggles, check boxes, the stage
// buttons and the touch pad's arrows.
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

// The shape decides the corner radius in radiusFor and how much of the face a lone icon fills in
// drawButton.
enum class Shape { Circle, Pill, Square };

// One row of the button table. A row's position matters: addButtonSprites packs it into the
// sprite's argument and drawButton unpacks it again. Width and height are the size of the finished
// sprite, and each row yields two sprites, released and pressed.
struct ButtonSpec {
  const char* stem;
  int w, h;
  Shape shape;
  Rgb color;
  Glyph glyph;
  const char* word;  // nullptr for an icon-only button
};

// clang-format off
constexpr ButtonSpec kButtons[] = {
    // Play screens.
    {"btn_pause",       96,  96, Shape::Circle, pal::kBlue,   Glyph::Pause,        nullptr},
    {"btn_resume",     120, 120, Shape::Circle, pal::kGreen,  Glyph::Play,         nullptr},
    {"btn_replay",     120, 120, Shape::Circle, pal::kOrange, Glyph::Replay,       nullptr},
    {"btn_home",       120, 120, Shape::Circle, pal::kBlue,   Glyph::Home,         nullptr},
    {"btn_next",       120, 120, Shape::Circle, pal::kGreen,  Glyph::ChevronRight, nullptr},
    {"btn_close",       80,  80, Shape::Circle, pal::kRed,    Glyph::Close,        nullptr},
    {"btn_back",        96,  96, Shape::Circle, pal::kBlue,   Glyph::ChevronLeft,  nullptr},
    {"btn_rotate",     150, 150, Shape::Circle, pal::kTeal,   Glyph::Rotate,       nullptr},
    {"btn_hold",       110, 110, Shape::Circle, pal::kPurple, Glyph::None,         "HOLD"},
    {"btn_hand",       128,  64, Shape::Pill,   pal::kGrey,   Glyph::Swap,         nullptr},
    {"btn_shop",        96,  96, Shape::Circle, pal::kGoldDeep, Glyph::Cart,       nullptr},
    {"btn_addstar",     64,  64, Shape::Circle, pal::kGreen,  Glyph::Plus,         nullptr},
    // Title menu and its panels.
    {"btn_setting",     96,  96, Shape::Circle, pal::kGrey,   Glyph::Gear,         nullptr},
    {"btn_leaderboard", 96,  96, Shape::Circle, pal::kTeal,   Glyph::Podium,       nullptr},
    {"btn_achievement", 96,  96, Shape::Circle, pal::kOrange, Glyph::Medal,        nullptr},
    {"btn_save",        96,  96, Shape::Circle, pal::kBlue,   Glyph::CloudUp,      nullptr},
    {"btn_load",        96,  96, Shape::Circle, pal::kBlue,   Glyph::CloudDown,    nullptr},
    {"btn_review",      96,  96, Shape::Circle, pal::kRed,    Glyph::Heart,        nullptr},
    {"btn_more",        96,  96, Shape::Circle, pal::kPurple, Glyph::Grid,         nullptr},
    {"btn_exit",        96,  96, Shape::Circle, pal::kRed,    Glyph::Exit,         nullptr},
    {"btn_help",        80,  80, Shape::Circle, pal::kBlue,   Glyph::Question,     nullptr},
    {"btn_signin",      96,  96, Shape::Circle, pal::kGreen,  Glyph::Person,       nullptr},
    {"btn_replays",     96,  96, Shape::Circle, pal::kGreen,  Glyph::Video,        nullptr},
    // The replays screen.
    {"btn_watch",       96,  96, Shape::Circle, pal::kGreen,  Glyph::Play,         nullptr},
    {"btn_star",        96,  96, Shape::Circle, pal::kGoldDeep, Glyph::Star,       nullptr},
    {"btn_export",      96,  96, Shape::Circle, pal::kBlue,   Glyph::ArrowUp,      nullptr},
    {"btn_import",      96,  96, Shape::Circle, pal::kTeal,   Glyph::ArrowDown,    nullptr},
    {"btn_delete",      96,  96, Shape::Circle, pal::kRed,    Glyph::Close,        nullptr},
    {"btn_classic",    380, 108, Shape::Pill,   pal::kBlue,   Glyph::Blocks,       "CLASSIC"},
    {"btn_level",      380, 108, Shape::Pill,   pal::kGreen,  Glyph::Flag,         "LEVEL"},
    {"btn_arcade",     380, 108, Shape::Pill,   pal::kOrange, Glyph::Timer,        "ARCADE"},
    {"btn_battle",     380, 108, Shape::Pill,   pal::kRed,    Glyph::Bolt,         "BATTLE"},
    {"btn_start",      280,  96, Shape::Pill,   pal::kGreen,  Glyph::Play,         "START"},
    {"btn_play",       280,  96, Shape::Pill,   pal::kGreen,  Glyph::Play,         "PLAY"},
    {"btn_ok",         220,  88, Shape::Pill,   pal::kGreen,  Glyph::None,         "OK"},
    {"btn_cancel",     220,  88, Shape::Pill,   pal::kGrey,   Glyph::None,         "CANCEL"},
    // One rule for every question: the choice that loses something in the warning colour (YES to
    // quit, reset or load), never the way out of it; NO is always the calm blue.
    {"btn_yes",        220,  88, Shape::Pill,   pal::kGreen,  Glyph::None,         "YES"},
    {"btn_yeswarn",    220,  88, Shape::Pill,   pal::kRed,    Glyph::None,         "YES"},
    {"btn_no",         220,  88, Shape::Pill,   pal::kBlue,   Glyph::None,         "NO"},
    {"btn_reset",      240,  88, Shape::Pill,   pal::kRed,    Glyph::Replay,       "RESET"},
    {"btn_change",     150,  64, Shape::Pill,   pal::kBlue,   Glyph::None,         "CHANGE"},
    {"btn_defaults",   300,  80, Shape::Pill,   pal::kGrey,   Glyph::Replay,       "DEFAULT KEYS"},
    {"btn_continue",   320, 100, Shape::Pill,   pal::kGreen,  Glyph::Play,         "CONTINUE"},
    {"btn_nextround",  280,  96, Shape::Pill,   pal::kGreen,  Glyph::ChevronRight, "NEXT"},
    {"btn_match",      340, 100, Shape::Pill,   pal::kGreen,  Glyph::Bolt,         "QUICK MATCH"},
    {"btn_ranking",    300,  96, Shape::Pill,   pal::kTeal,   Glyph::Podium,       "RANKING"},
    {"btn_rank_classic", 360, 96, Shape::Pill,  pal::kBlue,   Glyph::Podium,       "CLASSIC"},
    {"btn_rank_arcade",  360, 96, Shape::Pill,  pal::kOrange, Glyph::Podium,       "ARCADE"},
    {"btn_rank_all",     360, 96, Shape::Pill,  pal::kTeal,   Glyph::List,         "ALL BOARDS"},
    {"btn_watchad",    300,  96, Shape::Pill,   pal::kPurple, Glyph::Video,        "FREE +30"},
    {"btn_moregames",  300,  90, Shape::Pill,   pal::kPurple, Glyph::Grid,         "MORE GAMES"},
    // House adverts and the sandbox store.
    {"btn_getit",      300,  96, Shape::Pill,   pal::kGreen,  Glyph::ChevronRight, "GET IT"},
    {"btn_playit",     300,  96, Shape::Pill,   pal::kGreen,  Glyph::Play,         "PLAY"},
    {"btn_buy",        220,  88, Shape::Pill,   pal::kGreen,  Glyph::None,         "BUY"},
    // Battle: the move-click switch keeps the names the battle controller sets.
    {"bt_sound01_0",    96,  96, Shape::Circle, pal::kBlue,   Glyph::Speaker,      nullptr},
    {"bt_sound02_0",    96,  96, Shape::Circle, pal::kGrey,   Glyph::SpeakerOff,   nullptr},
};
// clang-format on

double radiusFor(const ButtonSpec& b) {
  // Half the height gives a pill its round ends, 54 for one 108 high. A circle uses the same rule
  // and comes out round only because its row has equal width and height.
  switch (b.shape) {
    case Shape::Circle:
    case Shape::Pill:
      return b.h / 2.0;
    case Shape::Square:
      return 18;
  }
  // Reached only by a value outside the enum, since each case above returns.
  return 12;
}

// Draws one look of one table row. The face comes first, then an icon with a word, a word alone or
// an icon alone, depending on what the row holds.
void drawButton(cairo_t* cr, double w, double h, int arg) {
  // The argument is row * 2, plus 1 for pressed. So 5 is row 2, btn_replay, in its pressed look.
  const ButtonSpec& b = kButtons[arg / 2];
  const bool pressed = arg % 2 == 1;
  // The face's top and height, which pressableFace gets by pointer. Icon and word are placed from
  // these and not from h, so that they stay with the face when it is pressed.
  double fy = 0, fh = h;
  // The face is inset by 1 on each side and the radius shrinks by 1 to match: a pill 108 high has
  // a face of 106 and a radius of 53, still exactly half.
  kit::pressableFace(cr, 1, 1, w - 2, h - 2, {b.color, radiusFor(b) - 1, pressed, h * 0.06}, &fy, &fh);
  const double cy = fy + fh / 2;
  const Rgb ink = shade(b.color, -0.55);
  text::Style word;
  word.size = fh * 0.42;
  // The outline grows with the face but never gets thinner than 1.5, which holds for faces less
  // than about 43 high.
  word.outline = std::max(1.5, fh * 0.035);
  word.outlineColor = ink;
  word.shadow = fh * 0.03;

  if (b.word && b.glyph != Glyph::None) {
    // Icon on the left, word in what remains. With a face 100 high the icon is 58 wide and centred
    // at x = 63, and the word's box starts at 98. On a button 380 wide that box is 255 wide, which
    // leaves 27 free on the right.
    const double g = fh * 0.58;
    const double pad = fh * 0.3;
    drawGlyph(cr, b.glyph, pad + g / 2 + 4, cy, g, pal::kWhite);
    text::drawInBox(cr, b.word, pad + g + 10, fy, w - (pad + g + 10) - pad * 0.9, fh, word);
  } else if (b.word) {
    text::drawInBox(cr, b.word, fh * 0.25, fy, w - fh * 0.5, fh, word);
  } else {
    // The smaller side sets the icon's size, so it fits wide and narrow faces alike; a pill gives
    // it a larger share.
    const double g = std::min(w, fh) * (b.shape == Shape::Pill ? 0.62 : 0.5);
    drawGlyph(cr, b.glyph, w / 2, cy, g, pal::kWhite);
  }
}

// Sound toggles: a switch with its knob on the right (on, green) or the left (off, grey).
void drawToggle(cairo_t* cr, double w, double h, int on) {
  const Rgb track = on ? pal::kGreen : pal::kGrey;
  kit::roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
  kit::softShadow(cr, 0, 2, 3, 0.35);
  // The stroke below outlines the track laid above, so the shadow and this fill must leave the
  // path in place. The knob, the check box and the other outlined shapes here rely on the same
  // thing.
  kit::fillVertical(cr, shade(track, -0.25), shade(track, 0.1), 4, h - 4, 1.0, true);
  setColor(cr, shade(track, -0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  text::Style st;
  st.size = h * 0.34;
  st.outline = 1.5;
  st.outlineColor = shade(track, -0.55);
  // The knob is 3 smaller than the track's half height. For the 130 by 64 sprite r is 25, and its
  // centre is at x = 100 when on and at 30 when off, 3 clear of the track's end in both.
  const double r = (h - 8) / 2 - 3;
  const double kx = on ? w - 2 - 3 - r : 2 + 3 + r;
  // The word takes the side the knob leaves free. At 130 wide its box is 62 wide: 10 to 72 when
  // on, with the knob starting at 75, and 58 to 120 when off, with the knob ending at 55.
  text::drawInBox(cr, on ? "ON" : "OFF", on ? 10 : 2 * r + 8, 4, w - 2 * r - 18, h - 8, st);
  kit::circle(cr, kx, h / 2, r);
  kit::softShadow(cr, 0, 2, 2.5, 0.4);
  kit::fillVertical(cr, pal::kWhite, hex(0xD5DCEB), h / 2 - r, h / 2 + r, 1.0, true);
  setColor(cr, hex(0x9AA3B8));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Check boxes: 1 ticked, 2 empty.
void drawCheckBox(cairo_t* cr, double w, double h, int look) {
  // Any look other than 1 draws the empty box.
  const bool ticked = look == 1;
  kit::roundedRect(cr, 4, 4, w - 8, h - 8, 12);
  kit::softShadow(cr, 0, 2, 3, 0.35);
  if (ticked) {
    kit::fillVertical(cr, shade(pal::kGreen, 0.25), shade(pal::kGreen, -0.1), 4, h - 4, 1.0, true);
    setColor(cr, shade(pal::kGreen, -0.5));
  } else {
    kit::fillVertical(cr, pal::kNavyDeep, pal::kNavy, 4, h - 4, 0.9, true);
    setColor(cr, pal::kMist, 0.7);
  }
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Drawn last, so that the tick lies over both the fill and the outline.
  if (ticked) drawGlyph(cr, Glyph::Check, w / 2, h / 2, w * 0.62, pal::kWhite);
}

// Stage buttons: 1 open, 2 the next level, 3 locked. The level number is a label drawn over the upper
// middle, so the face keeps that part quiet.
void drawStageButton(cairo_t* cr, double w, double h, int look) {
  // Looks other than 1 and 2 take the locked colour, and the same fall-through below gives them
  // the padlock.
  const Rgb c = look == 1 ? pal::kBlue : look == 2 ? pal::kGold : hex(0x4A5170);
  if (look == 2) {
    kit::roundedRect(cr, 6, 6, w - 12, h - 12, 24);
    kit::glow(cr, pal::kGold, 8, 0.5);
    // Drops the glow's outline, so that it cannot become part of the path for the face drawn next.
    cairo_new_path(cr);
  }
  // The face is never drawn pressed here, so its place is not asked for and the marks below are
  // set from the sprite's own height.
  kit::pressableFace(cr, 6, 6, w - 12, h - 12, {c, 22, false, 7}, nullptr, nullptr);
  if (look == 1) {
    for (int i = 0; i < 3; ++i) {
      // Three stars 22 apart around the middle: on the 136 wide sprite their centres are at x =
      // 46, 68 and 90, all at y = 102.
      kit::star(cr, w / 2 + (i - 1) * 22, h - 34, 9, 4, 5);
      setColor(cr, pal::kGold);
      // Filling with preserve keeps the star's path for the darker outline stroked next.
      cairo_fill_preserve(cr);
      setColor(cr, shade(pal::kGold, -0.5));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  } else if (look == 2) {
    drawGlyph(cr, Glyph::Play, w / 2, h - 34, 26, pal::kWhite);
  } else {
    // Small, where the others have their stars: the level's number stands above it.
    drawGlyph(cr, Glyph::Lock, w / 2, h - 34, 26, hex(0xA8B0C8));
  }
}

// Star packs of the shop: a card with a pile of stars and the amount; the price label sits on the
// green strip at the bottom. 0, 1, 2 the small, middle and big pack.
void drawPack(cairo_t* cr, double w, double h, int arg) {
  // The same packing as for the buttons: 3 is pack 1, the middle one, pressed. The pack number
  // also indexes kOffsets and kAmounts, so it must stay within 0 to 2.
  const int pack = arg / 2;
  const bool pressed = arg % 2 == 1;
  double fy = 0, fh = h;
  kit::pressableFace(cr, 2, 2, w - 4, h - 4, {hex(0x3A4C96), 20, pressed, 7}, &fy, &fh);
  // Rays behind the pile.
  const double cx = w / 2, cy = fy + fh * 0.36;
  // The rays reach out to a radius of w, well past the card, so they are clipped to the face. The
  // restore lifts the clip again before the stars are drawn.
  cairo_save(cr);
  kit::roundedRect(cr, 2, fy, w - 4, fh, 20);
  cairo_clip(cr);
  // Twelve wedges, each 15 degrees wide and starting 30 degrees after the last, so rays and gaps
  // are equally wide. They collect in one path and are filled once, fading to nothing at 0.7 of
  // the width.
  for (int i = 0; i < 12; ++i) {
    const double a = i * kit::kPi / 6;
    // Starting at the centre makes cairo_arc join it to the arc's first point; closing the path
    // then completes the wedge.
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, w, a, a + kit::kPi / 12);
    cairo_close_path(cr);
  }
  kit::fillRadial(cr, cx, cy, w * 0.7, pal::kGold, 0.35, pal::kGold, 0.0);
  cairo_restore(cr);
  const int stars = pack + 1;
  // A row for each pack and a column for each star, as a sideways shift in parts of the width. On
  // a card 190 wide, -0.22 puts a star about 42 left of the middle.
  constexpr double kOffsets[3][3] = {{0, 0, 0}, {-0.17, 0.17, 0}, {-0.22, 0.22, 0}};
  // Runs from the last star to the first, so the big pack's middle star, i = 2, is painted first
  // and the two side stars overlap it.
  for (int i = stars - 1; i >= 0; --i) {
    const bool middle = stars == 3 && i == 2;
    const double sx = cx + (middle ? 0 : kOffsets[pack][i] * w);
    const double sy = cy + (middle ? -fh * 0.06 : (stars > 1 ? fh * 0.03 : 0));
    // A single star is the largest. At 190 wide the radii are 51.3 alone, 47.5 for the middle of
    // three and 38 for the others.
    const double r = w * (stars == 1 ? 0.27 : middle ? 0.25 : 0.2);
    kit::star(cr, sx, sy, r, r * 0.46, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    kit::softShadow(cr, 0, 2, 3, 0.45);
    kit::fillVertical(cr, hex(0xFFF1A8), hex(0xF0A818), sy - r, sy + r, 1.0, true);
    setColor(cr, hex(0x9A5A00));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  // In pack order, small to big.
  constexpr const char* kAmounts[] = {"100", "200", "500"};
  text::Style st;
  st.size = fh * 0.16;
  st.gradient = true;
  st.fill = pal::kWhite;
  st.fillBottom = hex(0xFFE27A);
  st.outline = 3;
  st.outlineColor = pal::kInk;
  st.shadow = 2;
  text::drawInBox(cr, kAmounts[pack], 10, fy + fh * 0.58, w - 20, fh * 0.18, st);
  // The strip is a fifth of the face's height and ends 10 above its bottom edge: on a face 200
  // high it runs from 150 to 190 below the top.
  const double sh = fh * 0.2;
  kit::roundedRect(cr, 12, fy + fh - sh - 10, w - 24, sh, sh / 2);
  kit::fillVertical(cr, shade(pal::kGreen, 0.25), shade(pal::kGreen, -0.15), fy + fh - sh - 10, fy + fh - 10,
                    1.0, true);
  setColor(cr, shade(pal::kGreen, -0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The pad's arrows: a frosted disc, lit cyan when pressed. 0 left, 1 right, 2 down.
void drawPadArrow(cairo_t* cr, double w, double h, int arg) {
  // Packed like the buttons: 4 is the down arrow at rest and 5 the same arrow lit.
  const int dir = arg / 2;
  const bool lit = arg % 2 == 1;
  // The margin of 8 leaves room within the sprite for the glow, which is given the same 8; at 112
  // by 112 the disc's radius is 48.
  const double r = std::min(w, h) / 2 - 8;
  kit::circle(cr, w / 2, h / 2, r);
  if (lit) kit::glow(cr, pal::kCyan, 8, 0.7);
  kit::fillVertical(cr, lit ? shade(pal::kCyan, 0.2) : hex(0x2B3A78),
                    lit ? shade(pal::kCyan, -0.3) : hex(0x1A2352), h / 2 - r, h / 2 + r, lit ? 1.0 : 0.85,
                    true);
  setColor(cr, lit ? pal::kWhite : pal::kCyan, lit ? 0.9 : 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Indexed by dir, so the order must match kPadStems in addButtonSprites.
  constexpr Glyph kDirs[] = {Glyph::ArrowLeft, Glyph::ArrowRight, Glyph::ArrowDown};
  // A lit arrow sits 2 lower, so that it looks pushed in.
  drawGlyph(cr, kDirs[dir], w / 2, h / 2 + (lit ? 2 : 0), r * 1.05, lit ? pal::kWhite : hex(0xCFE8FF));
}

// The handedness switch's two marks.
void drawHandMark(cairo_t* cr, double w, double h, int right) {
  kit::circle(cr, w / 2, h / 2, w / 2 - 3);
  kit::fillVertical(cr, shade(pal::kGold, 0.2), pal::kGoldDeep, 3, h - 3, 1.0, true);
  setColor(cr, shade(pal::kGoldDeep, -0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  text::Style st;
  st.size = h * 0.55;
  st.outline = 1.5;
  st.outlineColor = shade(pal::kGoldDeep, -0.6);
  // The box is the whole sprite, so the letter is placed against the disc's full area.
  text::drawInBox(cr, right ? "R" : "L", 0, 0, w, h, st);
}

// The keyboard focus around a panel's button: a bright rim with a soft glow, open in the middle.
void drawFocusRing(cairo_t* cr, double w, double h, int) {
  const double r = std::min(w, h) * 0.3;
  // Strokes only: the button inside keeps its own colours.
  kit::roundedRect(cr, 6, 6, w - 12, h - 12, r);
  // Two strokes share one path: cyan 10 wide, then white 4 wide on top, which leaves 3 of cyan
  // showing on either side. The path is inset by 6, so the wide stroke, reaching 5 outwards, stays
  // inside the sprite.
  setColor(cr, pal::kCyan, 0.55);
  cairo_set_line_width(cr, 10);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::kWhite, 0.95);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// The marker under the finger on the pad.
void drawPadPoint(cairo_t* cr, double w, double h, int) {
  kit::circle(cr, w / 2, h / 2, w / 2 - 1);
  // The colour runs from nearly solid white at the centre to fully clear at the rim, so the marker
  // has no hard edge and gets no outline.
  kit::fillRadial(cr, w / 2, h / 2, w / 2 - 1, pal::kWhite, 0.85, pal::kCyan, 0.0);
}

}  // namespace

// Appends an entry for each sprite: name, size, draw function and the integer handed to that
// function. Nothing is drawn here. Each integer must be packed the way its draw function unpacks
// it, so change both together.
void addButtonSprites(SpriteList& out) {
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    // Row 1, btn_resume, gives arguments 2 and 3: look 1 is released and even, look 2 is pressed
    // and odd. Adding or moving rows needs no other change, as the arguments follow from the
    // position.
    const ButtonSpec& b = kButtons[i];
    for (int look = 1; look <= 2; ++look)
      out.push_back({numbered(b.stem, look), {b.w, b.h}, drawButton, static_cast<int>(i) * 2 + (look - 1)});
  }
  // Small, middle, big: the order that drawPack's tables expect.
  constexpr const char* kPacks[] = {"btn_pack_s", "btn_pack_m", "btn_pack_l"};
  for (int p = 0; p < 3; ++p)
    for (int look = 1; look <= 2; ++look)
      out.push_back({numbered(kPacks[p], look), {190, 250}, drawPack, p * 2 + look - 1});
  // For the toggles the argument is simply on or off, with no pressed look.
  out.push_back({"bt_soundon", {130, 64}, drawToggle, 1});
  out.push_back({"bt_soundoff", {130, 64}, drawToggle, 0});
  out.push_back({"bt_check_01", {64, 64}, drawCheckBox, 1});
  out.push_back({"bt_check_02", {64, 64}, drawCheckBox, 2});
  out.push_back({"focus_ring", {240, 110}, drawFocusRing, 0, true});
  // Here the look itself is the argument, from 1 to 3, without the doubling used for pairs.
  for (int look = 1; look <= 3; ++look)
    out.push_back({numbered("levelselect_0", look), {136, 136}, drawStageButton, look});
  // Must keep the order of kDirs in drawPadArrow, or a name would show another direction's arrow.
  constexpr const char* kPadStems[] = {"pad_left", "pad_right", "pad_down"};
  for (int d = 0; d < 3; ++d)
    for (int look = 1; look <= 2; ++look)
      out.push_back({numbered(kPadStems[d], look), {112, 112}, drawPadArrow, d * 2 + look - 1});
  // The argument picks the letter: 0 draws L and 1 draws R.
  out.push_back({"hand_left", {44, 44}, drawHandMark, 0});
  out.push_back({"hand_right", {44, 44}, drawHandMark, 1});
  out.push_back({"pad_point", {40, 40}, drawPadPoint, 0});
}

}  // namespace art::detail
