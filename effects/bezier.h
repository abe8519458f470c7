#pragma once
// A cubic curve through p0 and p3 whose handles are p1 (relative to p0) and p2 (relative to p3).
// Evaluated in power form; the coefficients are remade whenever a control point has moved.
#include "engine/math.h"

class Bezier {
 public:
  eng::Vec3 p0{}, p1{}, p2{}, p3{};

  Bezier() = default;
  Bezier(eng::Vec3 v0, eng::Vec3 v1, eng::Vec3 v2, eng::Vec3 v3) : p0(v0), p1(v1), p2(v2), p3(v3) {}

  eng::Vec3 GetPointAtTime(float t);

 private:
  void SetConstant();

  eng::Vec3 A{}, B{}, C{};
  // The points the coefficients were made from.
  eng::Vec3 b0{}, b1{}, b2{}, b3{};
  bool made_ = false;
};
