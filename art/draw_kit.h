#pragma once
// Small Cairo building blocks shared by every sprite drawer: paths, gradients, shadows, gloss.
#include <cairo.h>

#include "art/palette.h"

namespace art::kit {

constexpr double kPi = 3.14159265358979323846;

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
// A star with `points` tips, the first pointing up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points);
// A heater shield filling the box.
void shield(cairo_t* cr, double x, double y, double w, double h);
// A regular polygon, first corner up.
void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double turn = 0.0);

// Fills the current path with a vertical gradient; keeps the path when `preserve`.
void fillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha = 1.0,
                  bool preserve = false);
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, double innerAlpha, Rgb outer,
                double outerAlpha, bool preserve = false);

// A soft drop shadow of the current path (the path is kept): layered strokes, darkest in the middle.
void softShadow(cairo_t* cr, double dx, double dy, double spread, double alpha);
// A soft glow around the current path in a colour (the path is kept).
void glow(cairo_t* cr, Rgb c, double spread, double alpha);

// A white sheen over the upper part of the current path (the path is kept).
void gloss(cairo_t* cr, double x, double y, double w, double h, double alpha);

// A rounded, gradient-filled face with a darker rim and a lip below it: the pressable look.
// `pressed` sinks the face 2 units and darkens it.
struct FaceStyle {
  Rgb color;
  double radius;
  bool pressed;
  double lip = 5.0;
};
// Draws the face inside (x, y, w, h) and returns the face's own rectangle via out parameters.
void pressableFace(cairo_t* cr, double x, double y, double w, double h, const FaceStyle& s, double* faceY,
                   double* faceH);

}  // namespace art::kit
