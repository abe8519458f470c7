#pragma once
// How the fall speeds up: each step takes a share off the interval, smaller shares as it shortens,
// and nothing below 0.1 seconds.
namespace rules {

// The fall interval after one speed-up from `seconds`.
float fasterFall(float seconds);

}  // namespace rules
