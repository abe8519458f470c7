/*
 * Drawing here runs through the Cairo context's current path: the shape functions only append a
 * closed outline, and the fill and halo functions then paint whatever path is there. A plain fill
 * consumes the path, so a caller that wants to stroke the same outline afterwards passes
 * `preserve`. Halos go on before the fill, because they paint inside the shape as well as around
 * it. `pressableFace` puts these pieces together from back to front.
 */
#include "art/draw_kit.h"

#include <algorithm>
#include <cmath>

namespace art::kit {

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Capped at half the shorter side so that opposite corners never overlap: a 100 by 20 box asked
  // for 28 gets 10. A negative size ends at 0.
  r = std::max(0.0, std::min({r, w / 2, h / 2}));
  // Without a fresh sub-path, `cairo_arc` would draw a line from the previous point. The straight
  // sides come from that same joining between the four arcs.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, std::max(0.0, r), 0, 2 * kPi);
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate, so the step is half the tip spacing: 5 points give 36 degrees. Y
    // grows downward, so -90 degrees is up.
    const double a = -kPi / 2 + i * kPi / points;
    const double r = (i % 2 == 0) ? outer : inner;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void shield(cairo_t* cr, double x, double y, double w, double h) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + w / 2, y);
  cairo_curve_to(cr, x + w * 0.70, y + h * 0.08, x + w * 0.86, y + h * 0.10, x + w, y + h * 0.10);
  cairo_curve_to(cr, x + w, y + h * 0.55, x + w * 0.86, y + h * 0.82, x + w / 2, y + h);
  cairo_curve_to(cr, x + w * 0.14, y + h * 0.82, x, y + h * 0.55, x, y + h * 0.10);
  cairo_curve_to(cr, x + w * 0.14, y + h * 0.10, x + w * 0.30, y + h * 0.08, x + w / 2, y);
  cairo_close_path(cr);
}

void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < sides; ++i) {
    const double a = -kPi / 2 + turn + i * 2 * kPi / sides;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha, bool preserve) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_set_source(cr, p);
  preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
  // Cairo's context holds its own reference to the source, so this drops only the one from
  // creation.
  cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, double innerAlpha, Rgb outer,
                double outerAlpha, bool preserve) {
  // The floor keeps the two gradient circles from coinciding when `r` is zero or negative.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(r, 0.001));
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, innerAlpha);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outerAlpha);
  cairo_set_source(cr, p);
  preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
  cairo_pattern_destroy(p);
}

namespace {
void layeredHalo(cairo_t* cr, Rgb c, double dx, double dy, double spread, double alpha) {
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_translate(cr, dx, dy);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const int steps = 6;
  for (int i = steps; i >= 1; --i) {
    cairo_append_path(cr, path);
    setColor(cr, c, alpha / steps);
    // Half of each stroke lies outside the edge. With spread 4 the widths run from 8 down to 1.33,
    // reaching 4 to 0.67 units out, so the faint layers pile up towards the shape.
    cairo_set_line_width(cr, 2.0 * spread * i / steps);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // `cairo_restore` does not bring back a path, so the copy is put back by hand, after the
  // translation is undone.
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}
}  // namespace

void softShadow(cairo_t* cr, double dx, double dy, double spread, double alpha) {
  layeredHalo(cr, pal::kInk, dx, dy, spread, alpha);
}

void glow(cairo_t* cr, Rgb c, double spread, double alpha) {
  layeredHalo(cr, c, 0, 0, spread, alpha);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha) {
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.55);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, x, y, w, h * 0.55);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void pressableFace(cairo_t* cr, double x, double y, double w, double h, const FaceStyle& s, double* faceY,
                   double* faceH) {
  // On short buttons the lip shrinks to a fifth: height 20 gives lip 4 and face 16.
  const double lip = std::min(s.lip, h * 0.2);
  const double fh = h - lip;
  const double fy = y + (s.pressed ? 2.0 : 0.0);
  const Rgb base = s.pressed ? shade(s.color, -0.18) : s.color;

  // Shadow and lip under the face.
  roundedRect(cr, x, y + lip, w, fh, s.radius);
  if (!s.pressed) softShadow(cr, 0, 3, 4, 0.35);
  setColor(cr, shade(base, -0.45));
  cairo_fill(cr);

  roundedRect(cr, x, fy, w, fh, s.radius);
  fillVertical(cr, shade(base, 0.28), shade(base, -0.08), fy, fy + fh, 1.0, true);
  gloss(cr, x, fy, w, fh, s.pressed ? 0.12 : 0.28);
  setColor(cr, shade(base, -0.38));
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);

  // A thin light line inside the top edge.
  roundedRect(cr, x + 2.5, fy + 2.5, w - 5, fh - 5, std::max(0.0, s.radius - 2.5));
  cairo_set_source_rgba(cr, 1, 1, 1, s.pressed ? 0.10 : 0.22);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  if (faceY) *faceY = fy;
  if (faceH) *faceH = fh;
}

}  // namespace art::kit
