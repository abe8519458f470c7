/*
 * Holds the arithmetic of a flight, while each effect keeps its own curve, parameter and flags and
 * passes them to advance every frame.
 */
#include "effects/flight.h"

#include <cmath>

#include "engine/world.h"

namespace flight {

float dist(const eng::Vec3& a, const eng::Vec3& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

float addTimeFor(float distance) {
  // A longer flight gets a smaller step: 250 gives 0.018. The distance must stay below 2500, or t
  // stops growing and the flight never ends.
  return distance * -0.002f / 250.f + 0.02f;
}

eng::Vec3 randomInBall(float radius) {
  eng::Random& r = eng::random();
  // Rejection from the enclosing cube keeps the draw uniform over the ball's volume.
  for (;;) {
    // Braces fix the order of the draws as x, y, z.
    eng::Vec3 v{r.Range(-1.f, 1.f), r.Range(-1.f, 1.f), r.Range(-1.f, 1.f)};
    if (v.x * v.x + v.y * v.y + v.z * v.z <= 1.f) return v * radius;
  }
}

bool advance(eng::GameObject& o, Bezier& curve, float& t, float step, float lifeTime, bool test,
             bool& start) {
  // Placed before t grows, so the first frame shows the object at p0.
  o.localPosition = curve.GetPointAtTime(t);
  t += step;
  if (t <= lifeTime) return false;
  if (!test) return true;
  start = false;
  o.localPosition = {static_cast<float>(eng::random().Range(0, 300)),
                     static_cast<float>(eng::random().Range(0, 400)), 0};
  return false;
}

}  // namespace flight
