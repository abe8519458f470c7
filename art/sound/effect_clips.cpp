// The short sounds of play and menus. Every one is soft-edged: a few milliseconds of attack, a decay
// that has died away before the clip's end.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "art/sound/clip_recipes.h"

namespace art {

namespace {

using synth::Envelope;
using synth::FilterMode;
using synth::midiToHz;
using synth::Note;
using synth::Patch;
using synth::StereoBuffer;
using synth::Wave;

// Shorthand for one note, with start and hold in seconds. The recipes below build a sound by
// layering such notes in one buffer, and their noise layers pass different seeds.
void tone(StereoBuffer& out, const Patch& p, double start, float hz, float hold, float velocity = 1,
          float pan = 0, uint32_t seed = 1) {
  synth::playNote(out, p, Note{start, hz, hold, velocity, pan, seed});
}

// A struck bar: a few sine partials, the higher ones dying faster, which is what makes it ring clean.
struct Partial {
  // The ratio multiplies the bell's pitch, the level becomes the patch's gain and the decay is in
  // seconds.
  float ratio, level, decay;
};

// Plays one note per partial, all with the same start, length and pan. The sustain level is 0, so
// how long a partial rings depends on its own decay.
void bell(StereoBuffer& out, std::span<const Partial> partials, double start, float hz, float velocity,
          float pan, float length) {
  for (const Partial& pt : partials) {
    Patch p;
    // Short bells get a shorter release: a length of 0.1 s gives 0.03 s, while anything from about
    // 0.27 s up gets the full 0.08 s.
    p.amp = Envelope{0.002f, pt.decay, 0.0f, std::min(0.08f, length * 0.3f)};
    p.gain = pt.level;
    tone(out, p, start, hz * pt.ratio, length, velocity, pan);
  }
}

constexpr std::array<Partial, 4> kChime{
    {{1.0f, 1.0f, 0.22f}, {2.0f, 0.45f, 0.12f}, {3.0f, 0.22f, 0.07f}, {4.16f, 0.12f, 0.04f}}};
// Fewer partials and longer decays than kChime, for a rounder tone that rings longer.
constexpr std::array<Partial, 3> kSoftBell{{{1.0f, 1.0f, 0.35f}, {2.0f, 0.3f, 0.18f}, {3.01f, 0.1f, 0.09f}}};

// A soft brass: detuned saws under a lowpass that opens at the attack and settles.
Patch brass(float cutoff, float open) {
  // Gain stays at the patch's default. renderBattleWin takes this patch and changes its wave and
  // gain.
  Patch p;
  p.wave = Wave::Saw;
  p.detuneCents = 7;
  p.amp = Envelope{0.012f, 0.25f, 0.65f, 0.18f};
  p.filter = FilterMode::Low;
  p.cutoff = cutoff;
  p.cutoffEnv = open;
  p.cutoffDecay = 0.12f;
  p.vibratoHz = 5.5f;
  p.vibratoCents = 6;
  return p;
}

void renderBtn(StereoBuffer& out) {
  Patch pop;
  pop.amp = Envelope{0.0008f, 0.012f, 0.0f, 0.02f};
  // A positive glide starts above the note and falls into it, the reverse of the negative one in
  // renderRot.
  pop.glideSemis = 7;
  pop.glideTime = 0.004f;
  tone(out, pop, 0.0, 1050.0f, 0.03f);
  Patch tick;
  tick.noise = 1;
  tick.amp = Envelope{0.0005f, 0.004f, 0.0f, 0.01f};
  tick.filter = FilterMode::Low;
  tick.cutoff = 3200;
  tick.gain = 0.35f;
  tone(out, tick, 0.0, 1.0f, 0.012f, 1, 0, 11);
}

// Three layers on notes 88, 100 and 107: the note, its octave, and the fifth above that. They
// share one glide, so they are heard as a single rising tone.
void renderRot(StereoBuffer& out) {
  Patch p;
  p.amp = Envelope{0.001f, 0.028f, 0.0f, 0.03f};
  p.glideSemis = -4;  // starts low and rises into the note
  p.glideTime = 0.018f;
  tone(out, p, 0.0, midiToHz(88), 0.05f);
  Patch shine;
  shine.amp = Envelope{0.001f, 0.018f, 0.0f, 0.02f};
  shine.glideSemis = -4;
  shine.glideTime = 0.018f;
  shine.gain = 0.35f;
  tone(out, shine, 0.0, midiToHz(100), 0.04f);
  // The patch can be changed and used again because the previous note has already been played with
  // the old gain.
  shine.gain = 0.12f;
  tone(out, shine, 0.0, midiToHz(107), 0.03f);
}

// A low thump that drops an octave to 82 Hz within 0.02 s, under a short puff of dull noise.
void renderMove(StereoBuffer& out) {
  Patch body;
  body.amp = Envelope{0.002f, 0.05f, 0.0f, 0.06f};
  body.glideSemis = 12;
  body.glideTime = 0.02f;
  tone(out, body, 0.0, 82.0f, 0.08f);
  Patch dust;
  dust.noise = 1;
  dust.amp = Envelope{0.001f, 0.018f, 0.0f, 0.03f};
  dust.filter = FilterMode::Low;
  dust.cutoff = 420;
  dust.gain = 0.6f;
  tone(out, dust, 0.0, 1.0f, 0.04f, 1, 0, 23);
}

void renderPark(StereoBuffer& out) {
  // Inharmonic modes of a small wooden block.
  constexpr std::array<Partial, 3> kWood{
      {{1.0f, 1.0f, 0.035f}, {2.71f, 0.45f, 0.018f}, {4.6f, 0.2f, 0.009f}}};
  // The ratios are not whole numbers, which makes this a knock and not a musical note: the modes
  // lie at 380, about 1030 and 1748 Hz.
  for (const Partial& pt : kWood) {
    Patch p;
    p.amp = Envelope{0.0008f, pt.decay, 0.0f, 0.03f};
    p.glideSemis = 0.6f;
    p.glideTime = 0.01f;
    p.gain = pt.level;
    tone(out, p, 0.0, 380.0f * pt.ratio, 0.06f);
  }
  Patch knock;
  knock.noise = 1;
  knock.amp = Envelope{0.0005f, 0.004f, 0.0f, 0.01f};
  knock.filter = FilterMode::Band;
  knock.cutoff = 2400;
  knock.q = 1.5f;
  knock.gain = 0.5f;
  tone(out, knock, 0.0, 1.0f, 0.012f, 1, 0, 37);
}

// Two chimes a fifth apart, the second 25 ms later, quieter and on the other side. The first lasts
// longest, 0.34 s plus 0.08 s of release, and so ends before the clip's 0.45 s.
void renderBreak(StereoBuffer& out) {
  bell(out, kChime, 0.0, midiToHz(84), 1.0f, -0.1f, 0.34f);
  bell(out, kChime, 0.025, midiToHz(91), 0.55f, 0.15f, 0.3f);
  Patch fizz;
  fizz.noise = 1;
  fizz.amp = Envelope{0.001f, 0.025f, 0.0f, 0.04f};
  fizz.filter = FilterMode::Band;
  fizz.cutoff = 7000;
  fizz.q = 0.9f;
  fizz.gain = 0.3f;
  tone(out, fizz, 0.0, 1.0f, 0.05f, 1, 0, 41);
}

void renderEffect(StereoBuffer& out) {
  // Quick pings climbing a pentatonic run, tossed left and right.
  constexpr std::array<float, 8> kRun{84, 88, 91, 96, 93, 98, 100, 103};
  Patch ping;
  ping.amp = Envelope{0.0015f, 0.07f, 0.0f, 0.06f};
  for (size_t i = 0; i < kRun.size(); ++i) {
    // Alternates sides and widens along the run: the first ping is at -0.22, the last at about
    // 0.53. Velocity falls meanwhile from 1 to 0.58.
    const float pan = (i % 2 == 0 ? -0.55f : 0.55f) * (0.4f + 0.08f * static_cast<float>(i));
    const float vel = 1.0f - 0.06f * static_cast<float>(i);
    tone(out, ping, 0.045 * static_cast<double>(i), midiToHz(kRun[i]), 0.12f, vel, pan);
    // An octave above each ping, quieter and shorter, on the opposite side.
    Patch over = ping;
    over.gain = 0.25f;
    over.amp.decay = 0.035f;
    tone(out, over, 0.045 * static_cast<double>(i), midiToHz(kRun[i] + 12), 0.08f, vel, -pan);
  }
  Patch shimmer;
  shimmer.noise = 1;
  shimmer.amp = Envelope{0.03f, 0.12f, 0.0f, 0.15f};
  shimmer.filter = FilterMode::Band;
  shimmer.cutoff = 9000;
  shimmer.q = 2.0f;
  shimmer.gain = 0.12f;
  tone(out, shimmer, 0.0, 1.0f, 0.3f, 1, 0, 53);
}

// Filtered noise for the blast over a sine that drops an octave to 60 Hz. The low layer lasts
// longest, 0.45 s plus 0.3 s of release in a clip of 0.85 s.
void renderBoom(StereoBuffer& out) {
  Patch blast;
  blast.noise = 1;
  blast.amp = Envelope{0.004f, 0.22f, 0.0f, 0.35f};
  blast.filter = FilterMode::Low;
  blast.cutoff = 160;
  blast.cutoffEnv = 1300;
  blast.cutoffDecay = 0.09f;
  blast.q = 0.8f;
  // A gain above 1 does not clip here, because synthesizeClip rescales the finished buffer to its
  // peak.
  blast.gain = 1.3f;
  tone(out, blast, 0.0, 1.0f, 0.4f, 1, 0, 67);
  Patch low;
  low.amp = Envelope{0.004f, 0.28f, 0.0f, 0.3f};
  low.glideSemis = 12;
  low.glideTime = 0.05f;
  low.gain = 0.6f;
  tone(out, low, 0.0, 60.0f, 0.45f);
}

void renderContinue(StereoBuffer& out) {
  // Up a fifth and left hanging.
  bell(out, kSoftBell, 0.0, midiToHz(72), 0.8f, -0.15f, 0.3f);
  // Starts while the first bell still sounds. With its release it ends at 0.94 s, just inside the
  // 1.0 s clip.
  bell(out, kSoftBell, 0.24, midiToHz(79), 1.0f, 0.15f, 0.62f);
}

// Steps down a minor chord, notes 67, 63 and 60, and doubles the last with a quieter octave below.
void renderGameOver(StereoBuffer& out) {
  Patch p;
  p.wave = Wave::Triangle;
  p.amp = Envelope{0.012f, 0.35f, 0.45f, 0.2f};
  p.filter = FilterMode::Low;
  p.cutoff = 1800;
  tone(out, p, 0.0, midiToHz(67), 0.26f);
  tone(out, p, 0.32, midiToHz(63), 0.26f, 0.95f);
  // The closing notes get a copy with a longer release and a slow vibrato. They end at 0.64 + 0.5
  // + 0.4 = 1.54 s, so the 1.6 s clip leaves little room to lengthen them.
  Patch last = p;
  last.amp.release = 0.4f;
  last.vibratoHz = 4.5f;
  last.vibratoCents = 18;
  tone(out, last, 0.64, midiToHz(60), 0.5f, 0.95f);
  tone(out, last, 0.64, midiToHz(48), 0.5f, 0.4f);
}

void renderLevelUp(StereoBuffer& out) {
  constexpr std::array<float, 6> kUp{72, 76, 79, 84, 88, 91};
  Patch p;
  p.wave = Wave::Pulse;
  p.amp = Envelope{0.003f, 0.12f, 0.0f, 0.08f};
  p.filter = FilterMode::Low;
  p.cutoff = 2200;
  p.cutoffEnv = 2500;
  p.cutoffDecay = 0.05f;
  p.gain = 0.6f;
  // Runs up a major chord over two octaves, moving from pan -0.3 to 0.3, with a soft bell doubling
  // each pulse note.
  for (size_t i = 0; i < kUp.size(); ++i) {
    const bool last = i + 1 == kUp.size();
    const double at = 0.06 * static_cast<double>(i);
    const float pan = -0.3f + 0.12f * static_cast<float>(i);
    // A copy per step, so that the longer envelope of the last note does not touch the shared
    // patch. That note starts at 0.3 s and is gone by 0.92 s.
    Patch q = p;
    if (last) q.amp = Envelope{0.003f, 0.3f, 0.0f, 0.2f};
    tone(out, q, at, midiToHz(kUp[i]), last ? 0.42f : 0.1f, 1, pan);
    bell(out, kSoftBell, at, midiToHz(kUp[i]), 0.4f, pan, last ? 0.42f : 0.1f);
  }
}

// "Da-da-da-daaa" on a major chord, the base of both level fanfares and the battle win.
struct FanfareHit {
  // Times are in seconds from the start of the clip; midi is a note number, turned into Hz when
  // played.
  double at;
  float midi;
  float hold;
};

// Plays the lead hits one by one, then a chord and a bass note from chordAt on. The three callers
// set chordAt and chordHold to the time and hold of their last hit, so melody, chord and bass land
// and stop together.
void fanfare(StereoBuffer& out, const Patch& lead, std::span<const FanfareHit> hits, double chordAt,
             std::span<const float> chord, float chordHold, float bassMidi) {
  for (const FanfareHit& h : hits) tone(out, lead, h.at, midiToHz(h.midi), h.hold, 1, 0.1f);
  // The chord uses the lead's own sound at a lower gain, so it stays behind the melody.
  Patch pad = lead;
  pad.gain = 0.45f;
  for (size_t i = 0; i < chord.size(); ++i) {
    const float pan = -0.4f + 0.8f * static_cast<float>(i) / static_cast<float>(chord.size());
    tone(out, pad, chordAt, midiToHz(chord[i]), chordHold, 1, pan);
  }
  Patch bass;
  bass.wave = Wave::Triangle;
  bass.amp = Envelope{0.01f, 0.4f, 0.5f, 0.25f};
  bass.gain = 0.7f;
  tone(out, bass, chordAt, midiToHz(bassMidi), chordHold);
}

void renderLevelClear(StereoBuffer& out) {
  constexpr std::array<FanfareHit, 4> kHits{
      {{0.0, 67, 0.09f}, {0.12, 72, 0.09f}, {0.24, 76, 0.09f}, {0.36, 79, 0.62f}}};
  constexpr std::array<float, 3> kChord{64, 67, 72};
  // The bass has the longest release, 0.25 s, so the sound ends at 0.36 + 0.62 + 0.25 = 1.23 s of
  // 1.3 s.
  fanfare(out, brass(1100, 2400), kHits, 0.36, kChord, 0.62f, 48);
}

void renderLevelClear2(StereoBuffer& out) {
  constexpr std::array<FanfareHit, 5> kHits{
      {{0.0, 72, 0.08f}, {0.1, 72, 0.08f}, {0.2, 77, 0.15f}, {0.4, 81, 0.08f}, {0.52, 84, 0.66f}}};
  constexpr std::array<float, 3> kChord{65, 69, 72};
  // The tightest fit of the three fanfares: 0.52 + 0.66 + 0.25 is 1.43 s in a clip of 1.45 s. A
  // longer hold needs a longer clip in kEffects.
  fanfare(out, brass(1200, 2600), kHits, 0.52, kChord, 0.66f, 41);
}

void renderBattleWin(StereoBuffer& out) {
  constexpr std::array<FanfareHit, 6> kHits{{{0.0, 72, 0.08f},
                                             {0.1, 76, 0.08f},
                                             {0.2, 79, 0.08f},
                                             {0.3, 84, 0.14f},
                                             {0.48, 79, 0.08f},
                                             {0.6, 84, 0.85f}}};
  constexpr std::array<float, 4> kChord{64, 67, 72, 76};
  // Starts from the brass patch but with a higher cutoff and a square wave, for a brighter lead
  // than in the level fanfares.
  Patch bright = brass(2000, 3500);
  bright.wave = Wave::Square;
  bright.gain = 0.8f;
  fanfare(out, bright, kHits, 0.6, kChord, 0.85f, 48);
  // Glitter over the held chord.
  constexpr std::array<float, 5> kGlitter{96, 100, 103, 108, 103};
  Patch ping;
  ping.amp = Envelope{0.002f, 0.09f, 0.0f, 0.08f};
  ping.gain = 0.35f;
  for (size_t i = 0; i < kGlitter.size(); ++i) {
    const float pan = i % 2 == 0 ? -0.5f : 0.5f;
    // The first ping comes 0.02 s after the chord and the fifth at 0.94 s, while the chord is
    // still held.
    tone(out, ping, 0.62 + 0.08 * static_cast<double>(i), midiToHz(kGlitter[i]), 0.15f, 1, pan);
  }
}

void renderClear(StereoBuffer& out) {
  // Noise through a band that climbs from 350 Hz to 7 kHz, over a sine gliding up with it. Two band
  // stages in a row keep it a whoosh rather than a hiss.
  const double sr = out.sampleRate;
  const size_t n = out.frames();
  synth::Noise noise(71);
  synth::Svf band, band2;
  synth::Oscillator osc;
  // The logarithm makes the climb even in pitch instead of in Hz. Halfway through, the band is at
  // 350 times the square root of 20, about 1565 Hz.
  const double rise = std::log(7000.0 / 350.0);
  for (size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n);  // 0..1 through the clip
    const double hz = 350.0 * std::exp(rise * x);
    // Retunes the filters once per 16 frames, about 0.36 ms at 44100 Hz, to save work. Frame 0 is
    // included, so both are tuned before their first sample.
    if (i % 16 == 0) {
      band.set(hz, 2.0, sr);
      band2.set(hz, 2.0, sr);
    }
    // Swells in and out as one arch, zero at both ends.
    const float arch = static_cast<float>(std::pow(std::sin(std::numbers::pi * x), 1.5));
    // The sine runs at half the band's frequency, an octave below it, from 175 Hz towards 3.5 kHz.
    const float v = band2.process(band.process(noise.next(), FilterMode::Band), FilterMode::Band) * 2.0f +
                    0.35f * osc.next(synth::Wave::Sine, hz * 0.5 / sr);
    const float s = v * arch;
    // Swings to one side in the first half and to the other in the second, passing the centre at
    // the middle of the clip.
    const float pan = static_cast<float>(std::sin(2.0 * std::numbers::pi * x) * 0.5);
    float gl = 0, gr = 0;
    synth::panGains(pan, gl, gr);
    out.left[i] += s * gl;
    out.right[i] += s * gr;
  }
}

// In the game's own order of the effects.
constexpr std::array<ClipRecipe, 14> kEffects{{
    {"snd_btn", 0.07, renderBtn},
    {"snd_rot", 0.09, renderRot},
    {"snd_move", 0.16, renderMove},
    {"snd_park", 0.12, renderPark},
    {"snd_break", 0.45, renderBreak},
    {"snd_gameover", 1.6, renderGameOver},
    {"snd_levelup", 1.0, renderLevelUp},
    {"snd_battleWin", 1.9, renderBattleWin},
    {"snd_effect", 0.65, renderEffect},
    {"snd_effect_boom", 0.85, renderBoom},
    {"snd_continue", 1.0, renderContinue},
    {"snd_clear", 0.8, renderClear},
    {"snd_levelclear", 1.3, renderLevelClear},
    {"snd_levelclear2", 1.45, renderLevelClear2},
}};

}  // namespace

// The table is a constant with static lifetime, so the span stays valid for the whole run. Its
// order is also the order in which clipNames lists the effects.
std::span<const ClipRecipe> effectRecipes() {
  return kEffects;
}

}  // namespace art
