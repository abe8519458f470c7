// The level mode: parsing the whole pack of 1,430 level texts with the game's loader; the stage
// select scene's start with its 1,400 buttons, headless and drawn; one drawn frame while its grid
// scrolls; and a headless level game played by the AI player.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "bots/level_view.h"
#include "bots/player.h"
#include "engine/log.h"
#include "engine/world.h"
#include "modes/level/levels.h"
#include "platform/game_world.h"
#include "platform/render/renderer.h"
#include "state/vars.h"
#include "tests/support/fresh_world.h"

namespace {

constexpr int kW = 540, kH = 960;

// A fresh game world at the window's default size (the level loader forgotten too).
struct Fresh {
  std::unique_ptr<eng::World> w;
  explicit Fresh(uint64_t seed = 1) {
    eng::setVerboseLog(false);
    platform::WorldOptions o;
    o.seed = seed;
    o.screenWidth = kW;
    o.screenHeight = kH;
    w = support::freshWorld(o);
    Levels::resetForNewWorld();
  }
  ~Fresh() {
    w.reset();
    eng::setWorld(nullptr);
  }
};

struct Pack : Fresh {
  Levels* lv = Levels::Instance();
};

// An offscreen picture the size of the window.
struct Target {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s{
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH), cairo_surface_destroy};
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr{cairo_create(s.get()), cairo_destroy};
};

// Each iteration loads all 1,400 levels and 30 stages from their files, as the modes do.
void BM_LoadWholePack(benchmark::State& state) {
  Pack p;
  int loaded = 0;
  for (auto _ : state) {
    loaded = 0;
    for (int n = 1; n <= 1400; ++n) loaded += p.lv->LoadLevel(n);
    for (int n = 1; n <= 30; ++n) loaded += p.lv->Load(n);
  }
  if (loaded != 1430) state.SkipWithError("not every text loaded");
  state.counters["texts"] = loaded;
}
BENCHMARK(BM_LoadWholePack)->Unit(benchmark::kMillisecond);

// The parse alone, from texts already in memory.
void BM_ParseWholePack(benchmark::State& state) {
  Pack p;
  std::vector<std::pair<std::string, std::string>> texts;
  for (int n = 1; n <= 1400; ++n)
    if (auto t = p.w->LoadText("map/LEVEL/" + std::to_string(n)))
      texts.push_back({"LEVEL/" + std::to_string(n), *t});
  for (int n = 1; n <= 30; ++n)
    if (auto t = p.w->LoadText("map/Arcade/" + std::to_string(n)))
      texts.push_back({"Arcade/" + std::to_string(n), *t});
  if (texts.size() != 1430) {
    state.SkipWithError("the pack is not all there");
    return;
  }
  for (auto _ : state)
    for (size_t i = 0; i < texts.size(); ++i)
      benchmark::DoNotOptimize(p.lv->parseText(texts[i].first, texts[i].second, i < 1400));
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseWholePack)->Unit(benchmark::kMillisecond);

// Stage select as a player who has cleared level 37 opens it: the scene loads and its first frame
// builds the 1,400 buttons and scrolls to the next level.
void BM_StageSelectStart(benchmark::State& state) {
  Fresh f;
  Vars::curLevel = 37;
  for (auto _ : state) {
    if (!f.w->loadSceneNow("StageSelect")) {
      state.SkipWithError("scene StageSelect did not load");
      return;
    }
    f.w->step();
  }
}
BENCHMARK(BM_StageSelectStart)->Unit(benchmark::kMillisecond);

// The same, and its first frame drawn offscreen at 540 x 960 (the pictures already made, as on
// every visit after the first).
void BM_StageSelectStartDrawn(benchmark::State& state) {
  Fresh f;
  Vars::curLevel = 37;
  render::Renderer r;
  Target t;
  for (auto _ : state) {
    if (!f.w->loadSceneNow("StageSelect")) {
      state.SkipWithError("scene StageSelect did not load");
      return;
    }
    f.w->step();
    r.drawWorld(t.cr.get(), kW, kH, *f.w);
  }
}
BENCHMARK(BM_StageSelectStartDrawn)->Unit(benchmark::kMillisecond);

// One frame, stepped and drawn, while the grid scrolls a page up and down (Page Down, Page Up).
void BM_StageSelectScrollFrame(benchmark::State& state) {
  Fresh f;
  Vars::curLevel = 600;
  if (!f.w->loadSceneNow("StageSelect")) {
    state.SkipWithError("scene StageSelect did not load");
    return;
  }
  f.w->step();
  render::Renderer r;
  Target t;
  r.drawWorld(t.cr.get(), kW, kH, *f.w);
  long frame = 0;
  for (auto _ : state) {
    // A page every half second, down and up in turn, so the list is always on its way.
    if (frame % 30 == 0) f.w->input.keyEvent((frame / 30) % 2 ? eng::Key::PageUp : eng::Key::PageDown, true);
    if (frame % 30 == 1) f.w->input.keyEvent((frame / 30) % 2 ? eng::Key::PageUp : eng::Key::PageDown, false);
    ++frame;
    f.w->step();
    r.drawWorld(t.cr.get(), kW, kH, *f.w);
  }
}
BENCHMARK(BM_StageSelectScrollFrame)->Unit(benchmark::kMillisecond);

// A headless level game: the AI player plays through the game's keys (looking at the falling piece
// only, or at the next one too), level after level from 101 on; frames and pieces per second.
void BM_LevelGame(benchmark::State& state) {
  Fresh f;
  int level = 101;
  Vars::selectLevel = level;
  bots::Strength s;
  s.depth = static_cast<int>(state.range(0));
  auto start = [&]() -> LevelManager* {
    Vars::selectLevel = level;
    if (!f.w->loadSceneNow("Level2")) return nullptr;
    f.w->step();
    eng::GameObject* o = f.w->Find("LevelManager");
    return o ? o->GetComponent<LevelManager>() : nullptr;
  };
  LevelManager* lm = start();
  if (!lm) {
    state.SkipWithError("scene Level2 did not start");
    return;
  }
  auto view = std::make_unique<bots::LevelView>(*lm);
  bots::Player bot(s);
  uint64_t pieces = 0, levels = 0;
  for (auto _ : state) {
    bool ready = view->ready();
    bot.frame(*view, f.w->input);
    f.w->step();
    if (ready && lm->isPark) ++pieces;
    if (lm->gameEnd) {
      // Cleared or lost, on to the next level.
      state.PauseTiming();
      ++levels;
      level = level % 1400 + 1;
      bot.releaseAll(f.w->input);
      lm = start();
      view = std::make_unique<bots::LevelView>(*lm);
      state.ResumeTiming();
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pieces/s"] = benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kIsRate);
  state.counters["levels"] = static_cast<double>(levels);
}
BENCHMARK(BM_LevelGame)->Arg(1)->Arg(2)->MinTime(3.0);

}  // namespace
