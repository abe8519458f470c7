/*
 * Renders single notes by adding them to whatever a stereo buffer already holds, so a mix is just
 * a series of playNote calls. Times become frame counts first; then each frame passes through
 * envelope, pitch, oscillators, noise, filter and pan. Oscillator, noise and filter state lives
 * inside one call, so nothing carries over from note to note.
 */
#include "art/sound/synth_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The filter's coefficients are refreshed this often while its cutoff moves; tan() per sample is waste.
constexpr int kFilterRefresh = 16;

}  // namespace

// The state can't become zero, since the constructor replaces a zero seed and the shifts map only
// zero to zero. The top 24 bits fit a float exactly, which keeps the result below 1.
float Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float midiToHz(float midi) {
  return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

// Changes only the coefficients, not the filter's memory, so it can be called in mid-note. The cap
// at 0.45 of the sample rate keeps tan() away from its pole at half the rate. It must run before
// process, because the initial zero coefficients give silence in Low mode.
void Svf::set(double hz, double q, double sampleRate) {
  const double fc = std::clamp(hz, 20.0, 0.45 * sampleRate);
  const double g = std::tan(std::numbers::pi * fc / sampleRate);
  const double k = 1.0 / std::max(q, 0.1);
  a1_ = static_cast<float>(1.0 / (1.0 + g * (g + k)));
  a2_ = static_cast<float>(g * a1_);
  a3_ = static_cast<float>(g * a2_);
  k_ = static_cast<float>(k);
}

void panGains(float pan, float& left, float& right) {
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
  left = static_cast<float>(std::cos(angle));
  right = static_cast<float>(std::sin(angle));
}

void playNote(StereoBuffer& out, const Patch& patch, const Note& note) {
  const int64_t frames = static_cast<int64_t>(out.frames());
  if (frames == 0 || out.sampleRate <= 0) return;
  const double sr = out.sampleRate;
  const Envelope& env = patch.amp;

  const int64_t holdFrames = std::max<int64_t>(0, std::llround(note.hold * sr));
  const int64_t releaseFrames = std::max<int64_t>(1, std::llround(env.release * sr));
  const int64_t attackFrames = std::max<int64_t>(1, std::llround(env.attack * sr));
  const int64_t total = holdFrames + releaseFrames;
  // Per-frame factors that shrink a value to 1/e, about 37%, after the given time. The floor of
  // 1e-4 avoids a division by zero.
  const float decayMul = static_cast<float>(std::exp(-1.0 / (std::max(env.decay, 1e-4f) * sr)));
  const float cutoffMul = static_cast<float>(std::exp(-1.0 / (std::max(patch.cutoffDecay, 1e-4f) * sr)));
  const float glideMul = static_cast<float>(std::exp(-1.0 / (std::max(patch.glideTime, 1e-4f) * sr)));
  const double detune = std::exp2(patch.detuneCents / 1200.0);
  const bool twoOsc = patch.detuneCents != 0;
  const bool filtered = patch.filter != FilterMode::Off;
  // Small-depth vibrato: a linear factor is close enough to 2^(cents/1200) and far cheaper. Its sine
  // comes from a rotating phasor rather than sin() per sample.
  const double vibDepth = patch.vibratoCents * std::numbers::ln2 / 1200.0;
  const double vibCos = std::cos(kTwoPi * patch.vibratoHz / sr),
               vibSin = std::sin(kTwoPi * patch.vibratoHz / sr);
  double vibX = 1.0, vibY = 0.0;
  const double invSr = 1.0 / sr;
  const float vibFadeIn = static_cast<float>(1.0 / (0.15 * sr));

  float gl = 0, gr = 0;
  panGains(note.pan, gl, gr);
  const float gain = patch.gain * note.velocity;

  Oscillator osc1(0.0), osc2(0.37);
  Noise noise(note.seed);
  Svf filter;
  float decayPart = 1.0f;  // (level - sustain) / (1 - sustain) after the attack
  float cutoffPart = 1.0f;
  float glidePart = patch.glideSemis != 0 ? 1.0f : 0.0f;
  float releaseFrom = 0.0f;
  float level = 0.0f;

  int64_t idx = std::llround(note.start * sr);
  // The second modulo brings a negative start into range: with 100 frames, -5 becomes 95.
  if (out.wrap) idx = ((idx % frames) + frames) % frames;

  for (int64_t i = 0; i < total; ++i, ++idx) {
    if (idx >= frames) {
      if (!out.wrap) break;
      idx -= frames;
    }
    if (i < holdFrames) {
      if (i < attackFrames) {
        level = static_cast<float>(i) / static_cast<float>(attackFrames);
      } else {
        level = env.sustain + (1.0f - env.sustain) * decayPart;
        decayPart *= decayMul;
      }
      // Remembers the latest level, so a note let go during its attack fades from there instead of
      // jumping to full level.
      releaseFrom = level;
    } else {
      const float r = static_cast<float>(i - holdFrames) / static_cast<float>(releaseFrames);
      level = releaseFrom * (1.0f - r) * (1.0f - r);
    }

    double step = note.hz * invSr;
    if (glidePart > 1e-4f) {
      step *= std::exp2(patch.glideSemis * glidePart / 12.0);
      glidePart *= glideMul;
    }
    if (vibDepth != 0) {
      const float fade = std::min(1.0f, static_cast<float>(i) * vibFadeIn);
      step *= 1.0 + vibDepth * fade * vibY;
      const double x = vibX * vibCos - vibY * vibSin;
      vibY = vibX * vibSin + vibY * vibCos;
      vibX = x;
    }

    float v = osc1.next(patch.wave, step);
    if (twoOsc) v = 0.5f * (v + osc2.next(patch.wave, step * detune));
    if (patch.noise > 0) v = (1.0f - patch.noise) * v + patch.noise * noise.next();
    if (filtered) {
      // The first frame must set the coefficients; later refreshes matter only if the cutoff
      // moves. cutoffPart still decays on every frame, so a refresh picks up the current value.
      if (i % kFilterRefresh == 0 && (i == 0 || patch.cutoffEnv != 0)) {
        filter.set(patch.cutoff + patch.cutoffEnv * cutoffPart, patch.q, sr);
      }
      cutoffPart *= cutoffMul;
      v = filter.process(v, patch.filter);
    }

    // Skipped only after the oscillators and filter have advanced, so the note enters frame 0
    // already under way.
    if (idx < 0) continue;  // a note started before an effect's first frame
    const float s = v * level * gain;
    out.left[static_cast<size_t>(idx)] += s * gl;
    out.right[static_cast<size_t>(idx)] += s * gr;
  }
}

}  // namespace art::synth
