#pragma once
// The generator's own random numbers: SplitMix64 in integer arithmetic only, so the pack comes out
// the same on every machine and compiler.
#include <cstdint>

namespace levelgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1.
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
  // lo .. hi, both included.
  int range(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
  // True with a chance of permille / 1000.
  bool chance(int permille) { return below(1000) < permille; }

 private:
  uint64_t s_;
};

// A seed for one purpose of one level, so that changing one choice leaves the others alone.
inline uint64_t seedFor(int level, uint64_t purpose) {
  return (static_cast<uint64_t>(level) << 20) ^ (purpose * 0x2545F4914F6CDD1Dull) ^ 0x51A7C0DEull;
}

}  // namespace levelgen
