/*
 * Spreads a 64-bit seed over four 32-bit state words, steps them in next, and scales the output of
 * next into whole numbers and fractions, so the same seed and the same calls give the same
 * results.
 */
#include "engine/random.h"

namespace eng {

static uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::setSeed(uint64_t seed) {
  uint64_t x = seed;
  // splitmix maps different inputs to different outputs, so a and b are never both zero, whatever
  // the seed.
  uint64_t a = splitmix(x), b = splitmix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
}

void Random::setState(const std::array<uint32_t, 4>& s) {
  for (int i = 0; i < 4; ++i) s_[i] = s[static_cast<unsigned>(i)];
  // All zero is the one state the generator never leaves.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) setSeed(1);
}

static uint32_t rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

uint32_t Random::next() {
  uint32_t result = rotl(s_[1] * 5, 7) * 9;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  // An empty range returns without drawing, so the state does not move.
  if (max <= min) return min;
  // Taken in 64 bits, as max - min can overflow an int. For 3 to 7 the span is 4, and a draw of
  // 0x80000000 gives 4 * 0x80000000 >> 32 = 2, so the result is 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

float Random::value() {
  // A float holds 24 bits exactly, so the largest result stays just under 1.
  return static_cast<float>(next() >> 8) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

}  // namespace eng
