// The level mode: parsing the whole pack of 1,430 level texts with the game's loader, from the
// packaged files and from memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "modes/level/levels.h"
#include "platform/game_world.h"
#include "state/vars.h"

namespace {

struct Pack {
  std::unique_ptr<eng::World> w;
  Levels* lv = nullptr;
  Pack() {
    Vars::resetToStart();
    Levels::resetForNewWorld();
    w = platform::makeGameWorld(platform::WorldOptions{});
    lv = Levels::Instance();
  }
  ~Pack() {
    w.reset();
    eng::setWorld(nullptr);
  }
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

}  // namespace
