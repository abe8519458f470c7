/*
 * Shortens the fall interval by a share picked from its length, so 1.0 becomes 0.8 and 0.1 stays.
 */
#include "core/rules/fall_speed.h"

namespace rules {

float fasterFall(float d) {
  if (d > 0.5f) return d - d / 5;
  if (d > 0.3f) return d - d / 10;
  if (d > 0.2f) return d - d / 15;
  if (d > 0.15f) return d - d / 20;
  if (d > 0.1f) return d - d / 25;
  return d;
}

}  // namespace rules
