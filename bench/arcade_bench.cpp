// A headless arcade run on the real scene with the packaged stages: fed with steady scripted input
// (moves, turns, soft drops; the offer declined and a new run at every game over), and played by the
// AI player (stages cleared, covers, reveals and next-round panels; the bot's own thinking counted too).
#include <benchmark/benchmark.h>

#include "audio/audio_manager.h"
#include "bots/core_view.h"
#include "bots/player.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "modes/level/levels.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "state/vars.h"
#include "ui/btn_util.h"

namespace {

// The input of one frame, from the frame's number: a cycle of 48 frames that turns, moves one way
// or the other and drops.
void feed(eng::Input& in, uint64_t f) {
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

std::unique_ptr<eng::World> arcadeWorld(benchmark::State& state, AcadeManager*& am) {
  Vars::resetToStart();
  AudioManager::resetForNewWorld();
  AdMobManager::resetForNewWorld();
  BtnUtil::resetForNewWorld();
  Levels::resetForNewWorld();
  platform::WorldOptions o;
  auto w = platform::makeGameWorld(o);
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

void report(benchmark::State& state, uint64_t locks, uint64_t runs, uint64_t stages) {
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pieces/s"] = benchmark::Counter(static_cast<double>(locks), benchmark::Counter::kIsRate);
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["stages"] = static_cast<double>(stages);
}

void BM_ArcadeGame(benchmark::State& state) {
  AcadeManager* am = nullptr;
  auto w = arcadeWorld(state, am);
  if (!w) return;
  uint64_t frame = 0, locks = 0, runs = 0, stages = 0;
  bool wasParked = false;
  for (auto _ : state) {
    int stage = am->stageNum;
    feed(w->input, frame++);
    w->step();
    if (am->isPark && !wasParked) ++locks;
    wasParked = am->isPark;
    stages += am->stageNum > stage;
    answerPanels(*am, runs);
  }
  report(state, locks, runs, stages);
  w.reset();
  eng::setWorld(nullptr);
}
BENCHMARK(BM_ArcadeGame)->MinTime(2.0);

void BM_ArcadeBotRun(benchmark::State& state) {
  AcadeManager* am = nullptr;
  auto w = arcadeWorld(state, am);
  if (!w) return;
  bots::CoreView<PlayCore> view(*am, bots::Rules::Arcade);
  bots::Player bot;
  uint64_t locks = 0, runs = 0, stages = 0;
  bool wasParked = false;
  for (auto _ : state) {
    int stage = am->stageNum;
    bot.frame(view, w->input);
    w->step();
    if (am->isPark && !wasParked) ++locks;
    wasParked = am->isPark;
    stages += am->stageNum > stage;
    answerPanels(*am, runs);
  }
  report(state, locks, runs, stages);
  w.reset();
  eng::setWorld(nullptr);
}
BENCHMARK(BM_ArcadeBotRun)->MinTime(2.0);

}  // namespace
