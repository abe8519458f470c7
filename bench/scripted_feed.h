#pragma once
// Steady scripted input for the game benchmarks: the input of one frame from the frame's number, a
// cycle of 48 frames that turns, moves one way or the other and drops.
#include <cstdint>

#include "engine/input.h"

namespace bench {

inline void feed(eng::Input& in, uint64_t f) {
  using eng::Key;
  uint64_t t = f % 48;
  uint64_t cycle = f / 48;
  if (t == 0) in.keyEvent(Key::Space, true);
  if (t == 1) in.keyEvent(Key::Space, false);
  Key side = cycle % 2 ? Key::Left : Key::Right;
  if (t == 4 || t == 10) in.keyEvent(side, true);
  if (t == 6 || t == 16) in.keyEvent(side, false);
  if (t == 20) in.keyEvent(Key::Down, true);
  if (t == 47) in.keyEvent(Key::Down, false);
}

}  // namespace bench
