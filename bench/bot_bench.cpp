// The AI player's planning: one choice of lock for a piece on a ragged well, looking at the falling
// piece only and with the next piece too (the validator's and the bot opponent's setting).
#include <benchmark/benchmark.h>

#include "bots/planner.h"

namespace {

bots::Board raggedWell() {
  bots::Board b;
  static const int heights[] = {6, 5, 7, 4, 4, 3, 5, 6, 2, 5, 0};
  for (int c = 0; c < bots::kCols; ++c)
    for (int r = 0; r < heights[c]; ++r)
      if ((r * 5 + c * 3) % 7 != 0) b.at(r, c) = {1, static_cast<int8_t>(1 + (r + c) % 7), 0};
  return b;
}

void BM_Plan(benchmark::State& state) {
  bots::Board b = raggedWell();
  bots::Planner planner;
  bots::Strength s;
  s.depth = static_cast<int>(state.range(0));
  bots::Goals goals;
  goals.start(2, 20, 0, 0);
  int kind = 1;
  for (auto _ : state) {
    bots::Plan p = planner.choose(b, bots::spawnOf(kind, 0), bots::NextPiece{kind % 7 + 1, 1}, goals, 0,
                                  bots::Rules::Level, s, bots::Weights{});
    benchmark::DoNotOptimize(p.value);
    kind = kind % 7 + 1;
  }
  state.counters["plans/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Plan)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
