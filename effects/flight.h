#pragma once
// The arithmetic both flying effects share: the flat distance, the speed it gives, and the random
// handle that bends the curve.
#include "engine/math.h"

namespace flight {

// Distance in the board's plane (x and y only).
float dist(const eng::Vec3& a, const eng::Vec3& b);
// Curve parameter added per frame for a flight of that length: 0.02 at 0, 0.016 at 500, 0 at 2500.
float addTimeFor(float distance);
// A point drawn uniformly inside the ball of that radius, from the world's seeded generator.
eng::Vec3 randomInBall(float radius);

}  // namespace flight
