#pragma once
// A new game world for one test: the persistent single components of an earlier world forgotten, the
// shared state as at a start, and the world made as the game makes it.
#include <memory>

#include "audio/audio_manager.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "state/vars.h"
#include "ui/btn_util.h"

namespace support {

inline std::unique_ptr<eng::World> freshWorld(const platform::WorldOptions& o) {
  return platform::makeFreshGameWorld(o);
}

// Runs frames until the condition holds, at most `max`; the frames run, or -1.
template <class F>
int until(eng::World& w, F cond, int max) {
  for (int i = 0; i <= max; ++i) {
    if (cond()) return i;
    w.step();
  }
  return -1;
}

}  // namespace support
