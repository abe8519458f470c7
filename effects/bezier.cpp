/*
 * Derives the curve's coefficients when they are first needed, so callers may change the points
 * between two evaluations.
 */
#include "effects/bezier.h"

using eng::Vec3;

void Bezier::SetConstant() {
  C = p1 * 3.f;
  B = ((p3 + p2) - (p0 + p1)) * 3.f - C;
  // Makes the coefficients and p0 add up to p3 at t = 1.
  A = p3 - p0 - C - B;
  b0 = p0;
  b1 = p1;
  b2 = p2;
  b3 = p3;
  made_ = true;
}

Vec3 Bezier::GetPointAtTime(float t) {
  if (!made_ || !(p0 == b0) || !(p1 == b1) || !(p2 == b2) || !(p3 == b3)) SetConstant();
  float t2 = t * t;
  float t3 = t2 * t;
  return p0 + C * t + B * t2 + A * t3;
}
