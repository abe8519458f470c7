#pragma once
// The building blocks every clip is made of: oscillators, an envelope, a filter, noise, and one note
// renderer that puts them together into a stereo buffer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace art::synth {

// Fixed-seed xorshift noise, so a clip is the same on every run and every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  float next();  // uniform in [-1, 1)

 private:
  uint32_t state_;
};

float midiToHz(float midi);

enum class Wave : uint8_t { Sine, Triangle, Saw, Square, Pulse };  // Pulse is a 25% duty square

// A running-phase oscillator; saw and squares are band-limited (polyBLEP) so high notes stay smooth.
class Oscillator {
 public:
  explicit Oscillator(double phase = 0) : phase_(phase) {}
  // `step` is the frequency over the sample rate.
  float next(Wave wave, double step);

 private:
  double phase_;
};

enum class FilterMode : uint8_t { Off, Low, Band, High };

// Topology-preserving state-variable filter: stable under fast cutoff changes.
class Svf {
 public:
  void set(double hz, double q, double sampleRate);
  float process(float x, FilterMode mode);

 private:
  float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1.4142f;
  float ic1_ = 0, ic2_ = 0;
};

// Linear attack from silence, exponential decay to a sustain level (`decay` is the time constant), then
// a release that reaches exactly zero, so no note starts or ends on a step.
struct Envelope {
  float attack = 0.002f;
  float decay = 0.2f;
  float sustain = 0;
  float release = 0.05f;
};

struct Patch {
  Wave wave = Wave::Sine;
  float detuneCents = 0;  // a second, detuned oscillator for width; 0 keeps one oscillator
  float noise = 0;        // share of white noise mixed in, 0..1
  Envelope amp;
  FilterMode filter = FilterMode::Off;
  float cutoff = 18000;
  float q = 0.707f;
  float cutoffEnv = 0;  // Hz added at the note start, fading with cutoffDecay
  float cutoffDecay = 0.1f;
  float glideSemis = 0;  // the pitch starts this far off and slides home with glideTime
  float glideTime = 0.03f;
  float vibratoHz = 0;
  float vibratoCents = 0;
  float gain = 1;
};

struct Note {
  double start = 0;  // seconds
  float hz = 440;
  float hold = 0.1f;  // seconds before the release
  float velocity = 1;
  float pan = 0;  // -1 left .. 1 right
  uint32_t seed = 1;
};

struct StereoBuffer {
  StereoBuffer(size_t frames, int rate, bool wraps)
      : left(frames, 0.f), right(frames, 0.f), sampleRate(rate), wrap(wraps) {}
  size_t frames() const { return left.size(); }

  std::vector<float> left, right;
  int sampleRate;
  bool wrap;  // loops: whatever runs past the end sounds again from the start
};

// Renders one note of `patch` into `out`, attack to end of release.
void playNote(StereoBuffer& out, const Patch& patch, const Note& note);

// Equal-power pan gains for pan in -1..1.
void panGains(float pan, float& left, float& right);

// Per-sample work, kept inline: these run tens of millions of times while the music is made.

namespace detail {
// Smooths the step of a naive saw or square over one sample on each side of the jump.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
inline double wrapPhase(double p) {
  return p >= 1.0 ? p - 1.0 : p;
}
}  // namespace detail

inline float Oscillator::next(Wave wave, double step) {
  using detail::polyBlep;
  using detail::wrapPhase;
  const double dt = std::clamp(step, 0.0, 0.49);
  const double p = phase_;
  double v = 0;
  switch (wave) {
    case Wave::Sine:
      v = std::sin(2.0 * std::numbers::pi * p);
      break;
    case Wave::Triangle:
      v = 4.0 * std::abs(p - 0.5) - 1.0;
      break;
    case Wave::Saw:
      v = 2.0 * p - 1.0 - polyBlep(p, dt);
      break;
    case Wave::Square:
      v = (p < 0.5 ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(wrapPhase(p + 0.5), dt);
      break;
    case Wave::Pulse:
      // 25% duty; shifted by its mean so it carries no offset.
      v = (p < 0.25 ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(wrapPhase(p + 0.75), dt) + 0.5;
      break;
  }
  phase_ = wrapPhase(p + dt);
  return static_cast<float>(v);
}

inline float Svf::process(float x, FilterMode mode) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  switch (mode) {
    case FilterMode::Low:
      return v2;
    case FilterMode::Band:
      return v1;
    case FilterMode::High:
      return x - k_ * v1 - v2;
    case FilterMode::Off:
      break;
  }
  return x;
}

}  // namespace art::synth
