// A headless arcade run on the real scene with the packaged stages: fed with steady scripted input
// (moves, turns, soft drops; the offer declined and a new run at every game over), and played by the
// AI player (stages cleared, covers, reveals and next-round panels; the bot's own thinking counted too).
#include <benchmark/benchmark.h>

#include "bench/scripted_feed.h"
#include "bots/core_view.h"
#include "bots/player.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "platform/game_world.h"

namespace {

std::unique_ptr<eng::World> arcadeWorld(benchmark::State& state, AcadeManager*& am) {
  platform::WorldOptions o;
  // The scripted services: no advert ever loads, so every stage change goes on at once.
  o.recordEvents = true;
  auto w = platform::makeFreshGameWorld(o);
  if (!w->loadSceneNow("Arcade2")) {
    state.SkipWithError("scene Arcade2 did not load");
    return nullptr;
  }
  w->step();
  am = w->Find("AcadeManager")->GetComponent<AcadeManager>();
  return w;
}

// Keeps a run going: the next-round panel answered, the offer declined, a new run after the last.
void answerPanels(AcadeManager& am, uint64_t& runs) {
  if (am.isCheckNext) am.clearClick();
  if (am.isContinued) am.continueClose();
  if (am.gameEnd && am.pause && !am.isContinued) {
    am.replayGame();
    ++runs;
  }
}

// Runs frames while the benchmark wants them, each after `drive` has given its input.
template <class Drive>
void runArcade(benchmark::State& state, Drive drive) {
  AcadeManager* am = nullptr;
  auto w = arcadeWorld(state, am);
  if (!w) return;
  uint64_t frame = 0, locks = 0, runs = 0, stages = 0;
  bool wasParked = false;
  bots::CoreView<PlayCore> view(*am, bots::Rules::Arcade);
  for (auto _ : state) {
    int stage = am->stageNum;
    drive(view, w->input, frame++);
    w->step();
    if (am->isPark && !wasParked) ++locks;
    wasParked = am->isPark;
    stages += am->stageNum > stage;
    answerPanels(*am, runs);
    if ((frame & 255) == 0) w->takeEvents();
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pieces/s"] = benchmark::Counter(static_cast<double>(locks), benchmark::Counter::kIsRate);
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["stages"] = static_cast<double>(stages);
  w.reset();
  eng::setWorld(nullptr);
}

void BM_ArcadeGame(benchmark::State& state) {
  runArcade(state, [](const bots::ControllerView&, eng::Input& in, uint64_t f) { bench::feed(in, f); });
}
BENCHMARK(BM_ArcadeGame)->MinTime(2.0);

void BM_ArcadeBotRun(benchmark::State& state) {
  bots::Player bot;
  runArcade(state, [&](const bots::ControllerView& v, eng::Input& in, uint64_t) { bot.frame(v, in); });
}
BENCHMARK(BM_ArcadeBotRun)->MinTime(2.0);

}  // namespace
