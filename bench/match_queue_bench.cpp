// The quick-match queue with 100,000 players waiting: the time one QuickMatch takes to pair (or
// queue) a player, and the time of the sweep the server runs four times a second, whatever waits.
// People only wait when nobody of their variant is there, so each waits in a variant of its own;
// bots wait beside them for their time to come.
#include <benchmark/benchmark.h>

#include <chrono>

#include "server/rooms/match_queue.h"

namespace {

using qsrv::MatchQueue;
constexpr uint32_t kWaiting = 100000;

struct Full {
  MatchQueue q{std::chrono::milliseconds(8000)};
  MatchQueue::Clock::time_point now = MatchQueue::Clock::now();
  uint64_t nextId = 1;
  Full(uint32_t people, uint32_t bots) {
    for (uint32_t v = 0; v < people; ++v) q.join({nextId++, static_cast<int64_t>(nextId), v, false, now});
    for (uint32_t b = 0; b < bots; ++b) q.join({nextId++, static_cast<int64_t>(nextId), b, true, now});
  }
};

// A player joins a variant where someone waits: paired at once; another takes the place in the line.
void BM_QuickMatchWith100kWaiting(benchmark::State& state) {
  Full f(kWaiting, 0);
  uint32_t v = 0;
  for (auto _ : state) {
    auto pair = f.q.join({f.nextId++, static_cast<int64_t>(f.nextId), v, false, f.now});
    benchmark::DoNotOptimize(pair);
    f.q.join({f.nextId++, static_cast<int64_t>(f.nextId), v, false, f.now});
    v = (v + 1) % kWaiting;
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["waiting"] = static_cast<double>(f.q.size());
}
BENCHMARK(BM_QuickMatchWith100kWaiting);

// A player who gives up waiting leaves, and joins again.
void BM_LeaveAndJoinWith100kWaiting(benchmark::State& state) {
  Full f(kWaiting, 0);
  uint64_t id = 1;
  for (auto _ : state) {
    f.q.leave(id);
    f.q.join({id, static_cast<int64_t>(id), static_cast<uint32_t>(id - 1), false, f.now});
    id = id % kWaiting + 1;
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_LeaveAndJoinWith100kWaiting);

// The sweep with 100,000 people and state.range(0) bots waiting, none of them long enough yet.
void BM_SweepWith100kWaiting(benchmark::State& state) {
  Full f(kWaiting, static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(f.q.sweep(f.now));
  state.counters["waiting"] = static_cast<double>(f.q.size());
}
BENCHMARK(BM_SweepWith100kWaiting)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
