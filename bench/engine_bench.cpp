// Frames per second of a headless scene: 500 objects, each with a component that updates and a
// routine that waits and moves it.
#include <benchmark/benchmark.h>

#include "engine/type_builder.h"
#include "engine/world.h"

namespace {

struct Mover : eng::ComponentT<Mover> {
  static const eng::TypeInfo& Type();
  float v = 1;
  void Update() override { gameObject->localPosition.x += v * eng::deltaTime(); }
  eng::Routine bounce() {
    for (;;) {
      co_await eng::wait(0.1);
      v = -v;
      co_await eng::nextFrame();
    }
  }
};
const eng::TypeInfo& Mover::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<Mover>("BenchMover").field("v", &Mover::v);
  return t;
}

void BM_HeadlessFrame(benchmark::State& state) {
  eng::World w;
  eng::setWorld(&w);
  eng::GameObject* root = w.CreateObject("UI Root");
  for (int i = 0; i < 500; ++i) {
    auto* m = w.CreateObject("o" + std::to_string(i), root)->AddComponent<Mover>();
    m->StartCoroutine(m->bounce());
  }
  for (auto _ : state) w.step();
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  eng::setWorld(nullptr);
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace
