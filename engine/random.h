#pragma once
// The one seeded random generator (xoshiro128**), the same on every machine.
#include <array>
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
  // The generator's whole state, so that a run can go on from exactly here (a replay).
  std::array<uint32_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  void setState(const std::array<uint32_t, 4>& s);

 private:
  uint32_t s_[4];
};

}  // namespace eng
