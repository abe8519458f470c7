// What a change of a preference costs the frame that makes it, and what the write behind it costs
// the writer thread (durable: flushed to the disk, then renamed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/pref_store.h"
#include "state/pref_keys.h"

namespace {

// A store as a player's would be: the settings, the counters and a whole level record.
struct Store {
  std::string dir;
  std::unique_ptr<eng::PrefStore> p;
  explicit Store(bool durable) {
    char tmpl[] = "/tmp/quarrow-prefs-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    eng::PrefOptions o;
    o.keys = prefKeys();
    o.durable = durable;
    p = std::make_unique<eng::PrefStore>(dir + "/prefs.json", o);
    std::string record;
    for (int i = 0; i < 1400; ++i) record += i % 3 ? "0," : "1,";
    p->SetString("clearLevel", record);
    for (const char* k : {"snd", "bgm", "hand", "level", "levelCount", "playTime", "bestScore", "winCount"})
      p->SetInt(k, 1);
    p->Flush();
  }
  ~Store() {
    p.reset();
    std::filesystem::remove_all(dir);
  }
};

// The frame's part: the change, its text and the hand-over to the writer.
void BM_PrefChangeOnTheFrame(benchmark::State& state) {
  Store s(true);
  int n = 0;
  for (auto _ : state) s.p->SetInt("star", ++n);
  s.p->Flush();
}
BENCHMARK(BM_PrefChangeOnTheFrame);

// The writer's part, whole: a change and the wait until it is on the disk.
void BM_PrefDurableWrite(benchmark::State& state) {
  Store s(true);
  int n = 0;
  for (auto _ : state) {
    s.p->SetInt("star", ++n);
    s.p->Flush();
  }
}
BENCHMARK(BM_PrefDurableWrite)->UseRealTime();

}  // namespace
