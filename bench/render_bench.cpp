// Drawing offscreen at the default window size, 540 × 960: one frame of a classic game in progress
// (the real scene, a stack in the well, a piece falling), the draw list walk alone, and a first frame
// with nothing drawn before.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "core/block_bg.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "state/vars.h"
#include "tests/support/play_scene.h"

namespace {

constexpr int kW = 540, kH = 960;

// The classic scene after a few seconds of play with a stack of five rows (a few holes).
// A classic game a couple of seconds in, with a ragged stack; null (and the benchmark skipped) when the
// scene does not load. The world's own null backend takes the sounds.
std::unique_ptr<eng::World> classicInProgress(benchmark::State& state, int width = kW, int height = kH) {
  Vars::resetToStart();
  platform::WorldOptions o;
  o.screenWidth = width;
  o.screenHeight = height;
  auto w = platform::makeGameWorld(o);
  if (!w->loadSceneNow("Main2")) {
    state.SkipWithError("scene Main2 did not load");
    return nullptr;
  }
  for (int i = 0; i < 120; ++i) w->step();
  for (Block_BG* cell : w->FindObjectsOfType<Block_BG>(true))
    if (cell->gameObject->name != "block" && cell->x < 5 && (cell->x * 3 + cell->y * 7) % 11 != 0)
      cell->show(1 + (cell->x + cell->y) % 7);
  w->step();
  return w;
}

struct Target {
  explicit Target(int width = kW, int height = kH)
      : s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), cr(cairo_create(s)) {}
  cairo_surface_t* s;  // as the window's
  cairo_t* cr;
  ~Target() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
};

void BM_ClassicFrame(benchmark::State& state) {
  auto w = classicInProgress(state);
  if (!w) return;
  render::Renderer r;
  Target t;
  r.drawWorld(t.cr, kW, kH, *w);  // pictures drawn once, as after the first frame
  for (auto _ : state) r.drawWorld(t.cr, kW, kH, *w);
}
BENCHMARK(BM_ClassicFrame)->Unit(benchmark::kMillisecond);

// The same with the whole catalog in the atlas, as the windowed game has it a moment after start.
void BM_ClassicFrameWithAtlas(benchmark::State& state) {
  auto w = classicInProgress(state);
  if (!w) return;
  render::Renderer r;
  Target t;
  r.drawWorld(t.cr, kW, kH, *w);
  r.sprites().buildAtlasInBackground();
  r.sprites().waitForAtlas();
  r.drawWorld(t.cr, kW, kH, *w);
  for (auto _ : state) r.drawWorld(t.cr, kW, kH, *w);
}
BENCHMARK(BM_ClassicFrameWithAtlas)->Unit(benchmark::kMillisecond);

// What the windowed game does for most frames of play: the falling piece moves one cell and only
// what changed is drawn again; at the default window and at 1080 x 1920.
void BM_ClassicFramePieceMoved(benchmark::State& state) {
  const int kW = static_cast<int>(state.range(0)), kH = static_cast<int>(state.range(1));
  auto w = classicInProgress(state, kW, kH);
  if (!w) return;
  eng::GameObject* piece = w ? w->findPath("moveBlock") : nullptr;
  if (!piece) {
    state.SkipWithError("scene Main2 has no moveBlock");
    return;
  }
  render::Renderer r;
  Target t(kW, kH);
  render::DrawList list;
  render::collectDrawList(*w, list);
  r.draw(t.cr, kW, kH, render::layoutOf(*w), list);
  float step = 42;
  for (auto _ : state) {
    piece->localPosition.x += step;
    step = -step;
    render::collectDrawList(*w, list);
    auto changed = r.draw(t.cr, kW, kH, render::layoutOf(*w), list, true);
    benchmark::DoNotOptimize(changed.data());
  }
}
BENCHMARK(BM_ClassicFramePieceMoved)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// The walk that decides, 60 times a second, whether anything changed.
void BM_CollectDrawList(benchmark::State& state) {
  auto w = classicInProgress(state);
  if (!w) return;
  render::DrawList list;
  for (auto _ : state) {
    render::collectDrawList(*w, list);
    benchmark::DoNotOptimize(list.hash);
  }
  state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_CollectDrawList)->Unit(benchmark::kMicrosecond);

// A first frame: every picture drawn from nothing (several at once), then the frame.
void BM_FirstFrameCold(benchmark::State& state) {
  auto w = classicInProgress(state);
  if (!w) return;
  Target t;
  for (auto _ : state) {
    render::Renderer r;
    r.drawWorld(t.cr, kW, kH, *w);
  }
}
BENCHMARK(BM_FirstFrameCold)->Unit(benchmark::kMillisecond);

// The scene built in code (no scene files): a full well and the pad.
void BM_SampleSceneFrame(benchmark::State& state) {
  Vars::resetToStart();
  eng::World w;
  eng::setWorld(&w);
  w.screenWidth = kW;
  w.screenHeight = kH;
  sample::buildPlayScene(w);
  render::Renderer r;
  Target t;
  r.drawWorld(t.cr, kW, kH, w);
  for (auto _ : state) r.drawWorld(t.cr, kW, kH, w);
}
BENCHMARK(BM_SampleSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
