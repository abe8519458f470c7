#pragma once
// What both flying effects share: the flat distance, the speed it gives, the random handle that
// bends the curve, and a frame of the flight itself.
#include "effects/bezier.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace flight {

// Distance in the board's plane (x and y only).
float dist(const eng::Vec3& a, const eng::Vec3& b);
// Curve parameter added per frame for a flight of that length: 0.02 at 0, 0.016 at 500, 0 at 2500.
float addTimeFor(float distance);
// A point drawn uniformly inside the ball of that radius, from the world's seeded generator.
eng::Vec3 randomInBall(float radius);
// One frame of a flight: the object to its point on the curve, the parameter on by `step`. True once
// the flight is over and the effect lands; a test flight instead stops and parks at a random spot.
bool advance(eng::GameObject& o, Bezier& curve, float& t, float step, float lifeTime, bool test, bool& start);

}  // namespace flight
