#pragma once
// The one seeded random generator (xoshiro128**), the same on every machine.
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint32_t next();
  // Whole numbers from min up to but not including max; min when max <= min.
  int Range(int min, int max);
  // A number between min and max, both included.
  float Range(float min, float max);
  float value();  // 0 to 1

 private:
  uint32_t s_[4];
};

}  // namespace eng
