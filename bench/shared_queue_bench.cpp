// The quick-match queue several nodes share (Redis, a redis-server started on a free loopback port)
// beside the one a single node keeps in memory: pairs made a second, each pair two joins (the first
// queued, the second paired with it in the same Lua call), with `waiting` others of one account each
// in the line. One connection, one call at a time: what one node's queue worker does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "server/rooms/match_queue.h"
#include "server/store/redis_connection.h"
#include "server/store/redis_match.h"
#include "tests/support/engine_process.h"

namespace {

using namespace qsrv;

void BM_SharedQueuePairs(benchmark::State& state) {
  testing_support::RedisProcess redis;
  RedisConnection c(redis.address());
  RedisMatch m(c);
  MatchRules rules;
  // The people already waiting in another variant, so that every script starts from a full store.
  for (int64_t i = 0; i < state.range(0); ++i)
    m.join({"127.0.0.1:1", static_cast<uint64_t>(i + 1), i + 1, 7, false, "W", 0},
           "127.0.0.1:1/" + std::to_string(i), rules);
  uint64_t session = 1000000;
  int64_t pairs = 0;
  for (auto _ : state) {
    QueueEntry a{"127.0.0.1:1", session, static_cast<int64_t>(session), 2, false, "A", 0};
    QueueEntry b{"127.0.0.1:2", session + 1, static_cast<int64_t>(session + 1), 2, false, "B", 0};
    m.join(a, a.node + "/" + std::to_string(a.session), rules);
    auto joined = m.join(b, b.node + "/" + std::to_string(b.session), rules);
    if (joined.pair) ++pairs;
    // The room ends: both seats are given back.
    m.releaseSeat({a.account, a.node + "/" + std::to_string(a.session)});
    m.releaseSeat({b.account, b.node + "/" + std::to_string(b.session)});
    session += 2;
  }
  if (pairs != static_cast<int64_t>(state.iterations())) state.SkipWithError("a join was not paired");
  state.SetItemsProcessed(pairs);
  state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SharedQueuePairs)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_InProcessQueuePairs(benchmark::State& state) {
  MatchQueue q(std::chrono::milliseconds(8000));
  auto now = MatchQueue::Clock::now();
  for (int64_t i = 0; i < state.range(0); ++i) q.join({static_cast<uint64_t>(i + 1), i + 1, 7, false, now});
  uint64_t id = 1000000;
  int64_t pairs = 0;
  for (auto _ : state) {
    q.join({id, static_cast<int64_t>(id), 2, false, now});
    if (q.join({id + 1, static_cast<int64_t>(id + 1), 2, false, now})) ++pairs;
    id += 2;
  }
  state.SetItemsProcessed(pairs);
  state.counters["pairs/s"] = benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InProcessQueuePairs)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
