/*
 * Turns the collected runs into a verdict per level, a markdown section and PNG pictures. The
 * counting methods of LevelResult feed both the table and the curve, so the two agree on wins and
 * means. The drawing functions share two helpers, rgb and text, which change the Cairo context's
 * current colour and font; code that draws after them has to set its own. Layers are painted back
 * to front, so the order of the drawing steps decides what stays visible.
 */
#include "tools/levelcheck/report.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace levelcheck {

int LevelResult::wins() const {
  int n = 0;
  for (const Run& r : runs) n += r.won;
  return n;
}

// A level without runs gives 0 instead of dividing by zero.
double LevelResult::meanPieces() const {
  if (runs.empty()) return 0;
  double s = 0;
  for (const Run& r : runs) s += r.pieces;
  return s / static_cast<double>(runs.size());
}

bool LevelResult::passes() const {
  // Cross-multiplied to stay in integers: 2 of 3 passes (6 >= 6), 1 of 2 does not (3 < 4). A level
  // without runs does not pass.
  return !runs.empty() && wins() * 3 >= static_cast<int>(runs.size()) * 2;
}

namespace {

std::string thousands(int v) {
  std::string s = std::to_string(v);
  // Works from the right so that earlier insertions do not shift later positions: 1234567 becomes
  // 1234,567 and then 1,234,567. Stopping at i > 0 keeps 500 from getting a leading comma.
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return s;
}

}  // namespace

// Type 0 is an unused goal and gives an empty string, which lets the caller leave it out of the
// list.
std::string goalWords(int type, int count) {
  static const char* colours[] = {"", "pink", "green", "red", "yellow", "blue", "orange", "sky"};
  std::string n = std::to_string(count);
  switch (type) {
    case 0:
      return "";
    case 1:
      return "score " + thousands(count);
    case 2:
      return n + (count == 1 ? " row" : " rows");
    case 3:
      return n + " double" + (count == 1 ? "" : "s");
    case 4:
      return n + " triple" + (count == 1 ? "" : "s");
    case 5:
      return n + " quadruple" + (count == 1 ? "" : "s");
    case 8:
    case 18:
      return n + " gold";
    case 19:
      return n + " grey";
    default:
      // Types 11 to 17 map to entries 1 to 7 of the table, so 11 is pink and 17 is sky.
      if (type >= 11 && type <= 17) return n + " " + colours[type - 10];
      return "type " + std::to_string(type) + " x" + n;
  }
}

std::string markdown(const std::vector<LevelResult>& results, const std::string& png,
                     const std::string& how) {
  int pass = 0, allWon = 0, runs = 0, wins = 0;
  for (const LevelResult& r : results) {
    pass += r.passes();
    allWon += r.wins() == static_cast<int>(r.runs.size());
    runs += static_cast<int>(r.runs.size());
    wins += r.wins();
  }
  std::string s;
  s += how + "\n\n";
  s += "Levels cleared in at least two of three seeds: " + std::to_string(pass) + " of " +
       std::to_string(results.size()) + "; in all three: " + std::to_string(allWon) +
       ". Runs won: " + std::to_string(wins) + " of " + std::to_string(runs) + ".\n\n";
  if (!png.empty()) s += "![The curve and the pieces each level took](" + png + ")\n\n";
  s += "| level | curve | goals | pieces | won |\n|---:|---:|---|---|---|\n";
  for (const LevelResult& r : results) {
    std::string pieces, won;
    // Both columns follow the order of the runs, so the second number under pieces belongs to the
    // second word under won.
    for (size_t i = 0; i < r.runs.size(); ++i) {
      if (i) pieces += " / ", won += " ";
      pieces += std::to_string(r.runs[i].pieces);
      won += r.runs[i].won ? "yes" : "**no**";
    }
    s += "| " + std::to_string(r.level) + " | " + std::to_string(r.difficulty) + " | " + r.goals + " | " +
         pieces + " | " + won + " |\n";
  }
  return s;
}

// The markers stay in the result, so a later call finds them and replaces the section instead of
// adding another. The section must end with a newline for the closing marker to start its own
// line.
std::string replaceSection(const std::string& doc, const std::string& section, const std::string& name) {
  std::string begin = "<!-- " + name + " -->\n", end = "<!-- /" + name + " -->\n";
  size_t a = doc.find(begin), b = doc.find(end);
  // If a marker is absent or the two are in the wrong order, the old text is kept whole and a new
  // marked section goes at the end.
  if (a == std::string::npos || b == std::string::npos || b < a)
    return doc + (doc.empty() || doc.back() == '\n' ? "" : "\n") + "\n" + begin + section + end;
  return doc.substr(0, a + begin.size()) + section + doc.substr(b);
}

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0x56B4E9 gives 86, 180 and 233 over 255. The colour
// holds until the next source is set.
void rgb(cairo_t* c, unsigned hex, double alpha = 1) {
  cairo_set_source_rgba(c, ((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0,
                        alpha);
}

// y is the baseline, not the top of the letters. With right set, x is where the text ends.
void text(cairo_t* c, double x, double y, const std::string& s, double size, unsigned colour,
          bool right = false) {
  cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(c, size);
  cairo_text_extents_t e;
  cairo_text_extents(c, s.c_str(), &e);
  rgb(c, colour);
  cairo_move_to(c, right ? x - e.x_advance : x, y);
  cairo_show_text(c, s.c_str());
}

}  // namespace

bool drawCurve(const std::vector<LevelResult>& results, const std::string& path) {
  const int W = 1400, H = 560;
  const double left = 70, right = W - 70, top = 60, bottom = H - 60;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* c = cairo_create(surf);
  // The game's night sky.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0x1E / 255.0, 0x2A / 255.0, 0x5A / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0x0F / 255.0, 0x15 / 255.0, 0x30 / 255.0);
  cairo_set_source(c, sky);
  cairo_paint(c);
  cairo_pattern_destroy(sky);
  int last = results.empty() ? 1 : std::max_element(results.begin(), results.end(), [](auto& a, auto& b) {
                                     return a.level < b.level;
                                   })->level;
  // Taken from the front, so the results should come in ascending level order, or points would
  // fall left of the panel.
  int first = results.empty() ? 1 : results.front().level;
  double maxPieces = 10;
  for (const LevelResult& r : results)
    for (const Run& run : r.runs) maxPieces = std::max(maxPieces, static_cast<double>(run.pieces));
  // Rounds up to a multiple of 50 with a ceiling of 150: 62 gives a scale to 100, and 400 gives
  // 150. Yp draws runs above the scale on the top edge.
  maxPieces = std::min(150.0, std::ceil(maxPieces / 50) * 50);
  // The max keeps the divisor above zero when there is a single level, which then sits at the left
  // edge.
  auto X = [&](int level) { return left + (right - left) * (level - first) / std::max(1, last - first); };
  // Cairo's y grows downwards, so values are subtracted from the bottom: difficulty 500 lands at y
  // = 280, halfway up.
  auto Yc = [&](int d) { return bottom - (bottom - top) * d / 1000.0; };
  auto Yp = [&](double p) { return bottom - (bottom - top) * std::min(p, maxPieces) / maxPieces; };
  // The glass panel and the chapters.
  rgb(c, 0x18204A, 0.9);
  cairo_rectangle(c, left, top, right - left, bottom - top);
  cairo_fill(c);
  cairo_set_line_width(c, 1);
  // Starts at the first multiple of 50 not below first: 1 gives 50, 50 stays 50 and 51 gives 100.
  for (int n = (first + 49) / 50 * 50; n <= last; n += 50) {
    rgb(c, 0x56B4E9, n % 500 == 0 ? 0.35 : 0.12);
    cairo_move_to(c, X(n), top);
    cairo_line_to(c, X(n), bottom);
    cairo_stroke(c);
    if (n % 100 == 0 || last - first < 300) text(c, X(n) - 12, bottom + 20, std::to_string(n), 12, 0xC8D0F0);
  }
  rgb(c, 0x56B4E9, 0.6);
  cairo_rectangle(c, left, top, right - left, bottom - top);
  cairo_stroke(c);
  // Pieces each run took, and their running mean.
  for (const LevelResult& r : results)
    for (const Run& run : r.runs) {
      // Lost runs are larger and nearly opaque so that they stand out among the many faint won
      // ones.
      rgb(c, run.won ? 0xF0E442 : 0xD55E00, run.won ? 0.35 : 0.95);
      cairo_arc(c, X(r.level), Yp(run.pieces), run.won ? 1.6 : 3.5, 0, 6.2832);
      cairo_fill(c);
    }
  rgb(c, 0xE69F00);
  cairo_set_line_width(c, 2.5);
  for (size_t i = 0; i < results.size(); ++i) {
    // The window holds up to 25 results centred on i and shrinks at the ends: i = 0 averages at
    // most the first 13. It counts results, not level numbers, so on a sample it spans more
    // levels.
    size_t a = i >= 12 ? i - 12 : 0, b = std::min(results.size(), i + 13);
    double s = 0;
    for (size_t k = a; k < b; ++k) s += results[k].meanPieces();
    double y = Yp(s / static_cast<double>(b - a));
    if (i == 0)
      cairo_move_to(c, X(results[i].level), y);
    else
      cairo_line_to(c, X(results[i].level), y);
  }
  cairo_stroke(c);
  // The design's curve.
  rgb(c, 0x56B4E9);
  cairo_set_line_width(c, 1.2);
  for (size_t i = 0; i < results.size(); ++i) {
    if (i == 0)
      cairo_move_to(c, X(results[i].level), Yc(results[i].difficulty));
    else
      cairo_line_to(c, X(results[i].level), Yc(results[i].difficulty));
  }
  cairo_stroke(c);
  // Axes and legend.
  for (int d = 0; d <= 1000; d += 250) text(c, left - 8, Yc(d) + 4, std::to_string(d), 12, 0x56B4E9, true);
  for (int k = 0; k <= 5; ++k) {
    double p = maxPieces * k / 5;
    text(c, right + 8, Yp(p) + 4, std::to_string(static_cast<int>(p + 0.5)), 12, 0xE69F00);
  }
  text(c, left, 32, "Quarrow levels: the design's curve and the pieces the bot took", 18, 0xFFFFFF);
  // Legend, right to left.
  struct Item {
    const char* label;
    unsigned colour;
    int kind;  // 0 line, 1 dot, 2 big dot
  };
  // Listed from the rightmost entry to the leftmost, as lx moves left in the loop.
  const Item items[] = {{"a lost run", 0xD55E00, 2},
                        {"pieces of one run", 0xF0E442, 1},
                        {"pieces, running mean (right)", 0xE69F00, 0},
                        {"curve (left)", 0x56B4E9, 0}};
  double lx = right;
  cairo_select_font_face(c, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  // The extents below use the current font, which the title left at size 18; without this the
  // first label would be measured too wide.
  cairo_set_font_size(c, 12);
  for (const Item& it : items) {
    cairo_text_extents_t e;
    cairo_text_extents(c, it.label, &e);
    lx -= e.x_advance;
    text(c, lx, 32, it.label, 12, 0xC8D0F0);
    rgb(c, it.colour);
    if (it.kind == 0) {
      cairo_rectangle(c, lx - 22, 27, 16, 3);
    } else {
      cairo_arc(c, lx - 12, 28, it.kind == 1 ? 2.5 : 4, 0, 6.2832);
    }
    cairo_fill(c);
    // Leaves room for this entry's mark, which starts 22 to the left of its label, plus a gap
    // before the next label.
    lx -= 40;
  }
  text(c, left, H - 18, "level", 12, 0xC8D0F0);
  cairo_destroy(c);
  cairo_status_t st = cairo_surface_write_to_png(surf, path.c_str());
  cairo_surface_destroy(surf);
  return st == CAIRO_STATUS_SUCCESS;
}

bool drawLayouts(const std::vector<LayoutPicture>& layouts, const std::string& path) {
  const int cell = 12, perRow = 10, gw = 11 * cell, gh = 19 * cell, pad = 22;
  // Rounds up, so 11 layouts take two rows.
  int rows = (static_cast<int>(layouts.size()) + perRow - 1) / perRow;
  // The extra 18 in each row's height holds the caption under the layout.
  int W = perRow * (gw + pad) + pad, H = rows * (gh + pad + 18) + pad;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* c = cairo_create(surf);
  rgb(c, 0x0F1530);
  cairo_paint(c);
  static const unsigned looks[] = {0,        0xCC79A7, 0x009E73, 0xD55E00, 0xF0E442,
                                   0x0072B2, 0xE69F00, 0x56B4E9, 0xE8C547, 0x8A8F9C};
  for (size_t i = 0; i < layouts.size(); ++i) {
    const LayoutPicture& l = layouts[i];
    double x0 = pad + static_cast<double>(i % perRow) * (gw + pad),
           y0 = pad + static_cast<double>(i / perRow) * (gh + pad + 18);
    rgb(c, 0x18204A);
    cairo_rectangle(c, x0, y0, gw, gh);
    cairo_fill(c);
    for (int r = 0; r < 19; ++r)
      for (int col = 0; col < 11; ++col) {
        int v = l.code[r][col];
        if (!v) continue;
        // Row 0 is the bottom of the well while y grows downwards, so the row is flipped: row 0 is
        // drawn 216 below y0 and row 18 at y0.
        double x = x0 + col * cell, y = y0 + (18 - r) * cell;
        // The tens digit picks the colour, so 42 is look 4 with 2 chains; the clamp keeps the
        // index inside the ten entries.
        rgb(c, looks[std::clamp(v / 10, 0, 9)]);
        // The half-unit inset on each side leaves a thin gap between neighbouring cells.
        cairo_rectangle(c, x + 0.5, y + 0.5, cell - 1, cell - 1);
        cairo_fill(c);
        // Chains: one band or two crossed.
        if (v % 10) {
          rgb(c, 0xFFFFFF, 0.85);
          cairo_set_line_width(c, 1.5);
          cairo_move_to(c, x + 1, y + cell - 1);
          cairo_line_to(c, x + cell - 1, y + 1);
          if (v % 10 == 2) {
            cairo_move_to(c, x + 1, y + 1);
            cairo_line_to(c, x + cell - 1, y + cell - 1);
          }
          cairo_stroke(c);
        }
      }
    rgb(c, 0x56B4E9, 0.6);
    cairo_set_line_width(c, 1);
    cairo_rectangle(c, x0, y0, gw, gh);
    cairo_stroke(c);
    text(c, x0, y0 + gh + 14, std::to_string(l.level) + " " + l.caption, 10, 0xC8D0F0);
  }
  cairo_destroy(c);
  // The surface outlives the context and must be written before it is destroyed; the status tells
  // the caller whether the file was written.
  cairo_status_t st = cairo_surface_write_to_png(surf, path.c_str());
  cairo_surface_destroy(surf);
  return st == CAIRO_STATUS_SUCCESS;
}

}  // namespace levelcheck
