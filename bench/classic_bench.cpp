// A headless classic game on the real scene, fed with steady scripted input (moves, turns, soft
// drops; a new game whenever one ends): frames per second and pieces locked per second.
#include <benchmark/benchmark.h>

#include "audio/audio_manager.h"
#include "bench/scripted_feed.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "state/vars.h"
#include "ui/btn_util.h"

namespace {

void BM_ClassicGame(benchmark::State& state) {
  Vars::resetToStart();
  AudioManager::resetForNewWorld();
  AdMobManager::resetForNewWorld();
  BtnUtil::resetForNewWorld();
  platform::WorldOptions o;
  // The scripted services: no advert stands over the game at a reset.
  o.recordEvents = true;
  auto w = platform::makeGameWorld(o);
  if (!w->loadSceneNow("Main2")) {
    state.SkipWithError("scene Main2 did not load");
    return;
  }
  w->step();
  GameManager* gm = w->Find("GameManager")->GetComponent<GameManager>();
  uint64_t frame = 0, locks = 0, games = 0;
  bool wasParked = false;
  for (auto _ : state) {
    bench::feed(w->input, frame++);
    w->step();
    if (gm->isPark && !wasParked) ++locks;
    wasParked = gm->isPark;
    if (gm->gameEnd && gm->isContinued) {
      gm->continueClose();
      gm->gameReset();
      ++games;
    }
    if ((frame & 255) == 0) w->takeEvents();
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pieces/s"] = benchmark::Counter(static_cast<double>(locks), benchmark::Counter::kIsRate);
  state.counters["games"] = static_cast<double>(games);
  w.reset();
  eng::setWorld(nullptr);
}
BENCHMARK(BM_ClassicGame)->MinTime(2.0);

}  // namespace
