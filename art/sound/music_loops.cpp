// The three music loops: pattern data and the sequencer that plays it. Every note is rendered into a
// buffer that wraps, so the tails at the end of the loop ring on into its start and the join is seamless.
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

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

// Patterns are written as space-separated tokens, one per step; "|" marks bars for the reader only.
//   lead: a note name ("A4", "C#5", "Bb4"), "-" holds the note before, "." is a rest (eighth notes);
//   bass: "R" root, "O" root an octave up, "5" the fifth, "-" hold, "." rest (eighth notes, every bar);
//   arp: indices into the chord's tones climbing from arpLow, "." rest (sixteenths, every bar);
//   drums: one character per sixteenth, "x" a hit, "o" a soft hit, "." nothing (every bar);
//   chords: one per bar ("Am", "F#m", "Bb", "E7").
struct Song {
  double bpm;
  int bars;
  std::string_view chords, lead, bass, arp, kick, snare, hat;
  int arpLow;  // the arpeggio's lowest root sits in [arpLow, arpLow + 12)
  Patch leadPatch, arpPatch, bassPatch;
  float leadGain, arpGain, bassGain, padGain, drumGain;
};

// Four beats to a bar: 16 bars at 120 bpm give 16 * 4 * 60 / 120 = 32 seconds.
constexpr double loopSeconds(double bpm, int bars) {
  return bars * 4 * 60.0 / bpm;
}

// Returns views into text, not copies, so the text must outlive them. Runs of separators collapse,
// so "C5 | D5" yields two tokens and an empty string yields none.
std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '|' || text[i] == '\n')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '|' && text[i] != '\n') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The table is indexed by distance from 'A', hence its start at 9 and the 0 for C. Case is
// ignored, and a character outside A to G gives 0, the same as C.
int pitchClass(char letter) {
  constexpr std::array<int, 7> kFromA{9, 11, 0, 2, 4, 5, 7};
  const int idx = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  return idx >= 0 && idx < 7 ? kFromA[static_cast<size_t>(idx)] : 0;
}

// Letter, optional accidental; returns the pitch class and how many characters it took.
int parseRoot(std::string_view s, size_t& used) {
  int pc = pitchClass(s.empty() ? 'C' : s[0]);
  used = 1;
  if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
    pc += s[1] == '#' ? 1 : -1;
    used = 2;
  }
  // Adding 12 keeps the result in 0..11 when a flat drops below C: Cb gives (0 - 1 + 12) % 12 =
  // 11.
  return (pc + 12) % 12;
}

// Counts octaves so that C4 is 60: "A4" is 12 * 5 + 9 = 69 and "C#5" is 12 * 6 + 1 = 73. The
// octave is a single digit, and a name without one lands in octave 4.
int noteMidi(std::string_view s) {
  size_t used = 0;
  const int pc = parseRoot(s, used);
  const int octave = used < s.size() ? s[used] - '0' : 4;
  return 12 * (octave + 1) + pc;
}

struct Chord {
  int root;                  // pitch class
  std::vector<int> offsets;  // semitones above the root
};

// Needs a non-empty name, which tokens guarantees, since substr(used) throws past the end. "F#m"
// becomes root 6 with {0, 3, 7}, and "E7" root 4 with {0, 4, 7, 10}.
Chord parseChord(std::string_view s) {
  size_t used = 0;
  Chord c{parseRoot(s, used), {}};
  const std::string_view rest = s.substr(used);
  const bool minor = !rest.empty() && rest[0] == 'm';
  c.offsets = {0, minor ? 3 : 4, 7};
  if (rest.find('7') != std::string_view::npos) c.offsets.push_back(10);
  return c;
}

// Finds the lowest MIDI note at or above low with this pitch class. The inner + 12 is needed
// because % keeps a negative sign: for C above 55, -55 % 12 is -7, plus 12 is 5, so the result is
// 60.
int placeAbove(int pitchClass, int low) {
  return low + ((pitchClass - low) % 12 + 12) % 12;
}

struct Mixer {
  StereoBuffer& out;
  // Advances with each note so that successive noise hits differ. Reordering the play calls
  // therefore changes how the snares and hats sound, while a rerun stays identical.
  uint32_t seed = 1;
  void play(const Patch& p, double start, int midi, double hold, float velocity, float pan) {
    synth::playNote(
        out, p,
        Note{start, midiToHz(static_cast<float>(midi)), static_cast<float>(hold), velocity, pan, seed++});
  }
};

// Dotted-eighth echoes bouncing between the speakers, read round the loop so they wrap too.
void addEchoes(StereoBuffer& dst, const StereoBuffer& src, size_t delay) {
  // dst must be a different buffer with at least as many frames, or the taps would echo their own
  // output. src must not be empty, because the shift is taken modulo n.
  const size_t n = src.frames();
  constexpr std::array<float, 3> kTaps{0.32f, 0.16f, 0.07f};
  for (size_t t = 0; t < kTaps.size(); ++t) {
    const size_t shift = (delay * (t + 1)) % n;
    const bool swap = t % 2 == 0;
    const std::vector<float>& l = swap ? src.right : src.left;
    const std::vector<float>& r = swap ? src.left : src.right;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = i + shift < n ? i + shift : i + shift - n;
      dst.left[j] += l[i] * kTaps[t];
      dst.right[j] += r[i] * kTaps[t];
    }
  }
  for (size_t i = 0; i < n; ++i) {
    dst.left[i] += src.left[i];
    dst.right[i] += src.right[i];
  }
}

void playDrums(Mixer& mix, const Song& song, double sixteenth) {
  Patch kick;
  kick.amp = Envelope{0.001f, 0.11f, 0.0f, 0.08f};
  kick.glideSemis = 24;
  kick.glideTime = 0.022f;
  Patch snare;
  // At 1 the oscillator is mixed out entirely, so the note number passed for this patch is not
  // heard; snareBody supplies the pitch.
  snare.noise = 1;
  snare.amp = Envelope{0.001f, 0.07f, 0.0f, 0.08f};
  snare.filter = FilterMode::Band;
  snare.cutoff = 1900;
  snare.q = 0.7f;
  Patch snareBody;
  snareBody.wave = Wave::Triangle;
  snareBody.amp = Envelope{0.001f, 0.04f, 0.0f, 0.04f};
  snareBody.glideSemis = 5;
  snareBody.glideTime = 0.01f;
  Patch hat;
  hat.noise = 1;
  hat.amp = Envelope{0.0008f, 0.022f, 0.0f, 0.02f};
  hat.filter = FilterMode::High;
  hat.cutoff = 7500;

  const float g = song.drumGain;
  for (int bar = 0; bar < song.bars; ++bar) {
    for (size_t s = 0; s < 16; ++s) {
      const double at = (bar * 16 + static_cast<int>(s)) * sixteenth;
      auto hit = [&](std::string_view pattern) {
        // A pattern shorter than 16 characters is silent for the rest of the bar. These strings
        // are indexed directly, so a space or "|" would use up a step.
        const char c = s < pattern.size() ? pattern[s] : '.';
        return c == 'x' ? 1.0f : c == 'o' ? 0.5f : 0.0f;
      };
      if (const float v = hit(song.kick); v > 0) mix.play(kick, at, 31, 0.12, 0.65f * g * v, 0);
      if (const float v = hit(song.snare); v > 0) {
        mix.play(snare, at, 60, 0.06, 0.35f * g * v, 0.05f);
        mix.play(snareBody, at, 55, 0.04, 0.3f * g * v, 0.05f);
      }
      if (const float v = hit(song.hat); v > 0) mix.play(hat, at, 60, 0.02, 0.16f * g * v, 0.3f);
    }
  }
}

// Sums pad, bass and arpeggio into out bar by bar, then the drums, then the lead with its echoes.
// Note tails fold back to the start only if out.wrap is set.
void renderSong(StereoBuffer& out, const Song& song) {
  const double beat = 60.0 / song.bpm;
  const double eighth = beat / 2;
  const double sixteenth = beat / 4;
  const double bar = beat * 4;
  Mixer mix{out};

  const std::vector<std::string_view> chordNames = tokens(song.chords);
  const std::vector<std::string_view> bassSteps = tokens(song.bass);
  const std::vector<std::string_view> arpSteps = tokens(song.arp);

  Patch pad;
  pad.wave = Wave::Saw;
  pad.detuneCents = 9;
  pad.amp = Envelope{0.25f, 1.5f, 0.75f, 0.45f};
  pad.filter = FilterMode::Low;
  pad.cutoff = 750;

  // A chord list shorter than the song repeats. With no chords, pad, bass and arpeggio are skipped
  // while drums and lead still play.
  for (int b = 0; b < song.bars && !chordNames.empty(); ++b) {
    const Chord chord = parseChord(chordNames[static_cast<size_t>(b) % chordNames.size()]);
    const double barStart = b * bar;

    for (size_t i = 0; i < chord.offsets.size() && i < 3; ++i) {
      const int midi = placeAbove(chord.root, 55) + chord.offsets[i];
      // The hold stops 0.2 s before the bar ends and the 0.45 s release runs 0.25 s into the next
      // one, as long as the next chord's attack, so the two crossfade.
      mix.play(pad, barStart, midi, bar - 0.2, song.padGain, -0.5f + 0.5f * static_cast<float>(i));
    }

    const int bassRoot = placeAbove(chord.root, 40);
    for (size_t s = 0; s < bassSteps.size(); ++s) {
      const std::string_view t = bassSteps[s];
      const int offset = t == "R" ? 0 : t == "O" ? 12 : t == "5" ? 7 : -1;
      if (offset < 0) continue;
      // Counts the note's own step plus the holds after it, up to the end of the pattern. Trimming
      // 0.2 of a step separates neighbours: "R -" is held for 1.8 eighths.
      size_t len = 1;
      while (s + len < bassSteps.size() && bassSteps[s + len] == "-") ++len;
      mix.play(song.bassPatch, barStart + static_cast<double>(s) * eighth, bassRoot + offset,
               (static_cast<double>(len) - 0.2) * eighth, song.bassGain, 0);
    }

    const int arpRoot = placeAbove(chord.root, song.arpLow);
    const size_t tones = chord.offsets.size();
    for (size_t s = 0; s < arpSteps.size(); ++s) {
      const std::string_view t = arpSteps[s];
      if (t.empty() || !std::isdigit(static_cast<unsigned char>(t[0]))) continue;
      const size_t rung = static_cast<size_t>(t[0] - '0');
      // Rungs past the chord's last tone continue an octave up. On a major triad rung 4 is tone 4
      // % 3 = 1 raised by 12, so 4 + 12 = 16 semitones above arpRoot.
      const int midi = arpRoot + chord.offsets[rung % tones] + 12 * static_cast<int>(rung / tones);
      const float pan = s % 2 == 0 ? -0.35f : 0.35f;
      const float accent = s % 4 == 0 ? 1.0f : 0.8f;
      mix.play(song.arpPatch, barStart + static_cast<double>(s) * sixteenth, midi, sixteenth * 0.7,
               song.arpGain * accent, pan);
    }
  }

  playDrums(mix, song, sixteenth);

  // The lead goes through its own bus so only it carries the echo.
  StereoBuffer leadBus(out.frames(), out.sampleRate, true);
  Mixer leadMix{leadBus, 9001};
  const std::vector<std::string_view> lead = tokens(song.lead);
  // Steps run through the whole song, so unlike in the bass a hold here can cross a bar line.
  for (size_t s = 0; s < lead.size(); ++s) {
    const std::string_view t = lead[s];
    if (t == "-" || t == ".") continue;
    size_t len = 1;
    while (s + len < lead.size() && lead[s + len] == "-") ++len;
    leadMix.play(song.leadPatch, static_cast<double>(s) * eighth, noteMidi(t),
                 (static_cast<double>(len) - 0.15) * eighth, song.leadGain, 0.1f);
  }
  // Three sixteenths are 0.375 s at 120 bpm, which is 18000 frames at 48000 Hz.
  addEchoes(out, leadBus, static_cast<size_t>(std::llround(3 * sixteenth * out.sampleRate)));
}

// The filter opens 900 Hz above cutoff at the onset and then closes quickly: a cutoff of 380
// starts at 1280 Hz.
Patch bassPatch(float cutoff) {
  Patch p;
  p.wave = Wave::Saw;
  p.amp = Envelope{0.003f, 0.15f, 0.55f, 0.04f};
  p.filter = FilterMode::Low;
  p.cutoff = cutoff;
  p.cutoffEnv = 900;
  p.cutoffDecay = 0.08f;
  p.q = 0.9f;
  return p;
}

Patch arpPatch(float cutoff) {
  Patch p;
  p.wave = Wave::Pulse;
  p.amp = Envelope{0.002f, 0.09f, 0.0f, 0.05f};
  p.filter = FilterMode::Low;
  p.cutoff = cutoff;
  p.cutoffEnv = 2400;
  p.cutoffDecay = 0.05f;
  return p;
}

Patch leadPatch(Wave wave, float cutoff) {
  Patch p;
  p.wave = wave;
  p.detuneCents = 5;
  p.amp = Envelope{0.015f, 0.3f, 0.7f, 0.12f};
  p.filter = FilterMode::Low;
  p.cutoff = cutoff;
  p.cutoffEnv = 1200;
  p.cutoffDecay = 0.1f;
  p.vibratoHz = 5;
  p.vibratoCents = 10;
  return p;
}

// Shared by the songs and their kMusic entries, so the buffer length follows the tempo. If the two
// disagreed, the loop would join in the wrong place.
constexpr double kBgmBpm = 120, kArcadeBpm = 140, kArcade2Bpm = 132;
constexpr int kBars = 16;

// A minor, a steady four-on-the-floor at 120.
const Song& bgm() {
  // Built on the first call. The initialisers are positional and must follow Song: after the drum
  // strings come arpLow, the lead, arp and bass patches, then the five gains. Adjacent literals
  // join without a space, so the "|" closing a lead line keeps its last token from fusing with the
  // next.
  static const Song song{
      kBgmBpm,
      kBars,
      "Am F C G | Am F G E | Dm Am F C | Dm Am F E",
      "A4 - C5 - E5 - D5 C5 | D5 - C5 - A4 - - . | G4 - C5 - E5 - G5 - | F5 - E5 - D5 - - . |"
      "A4 - C5 - E5 - D5 C5 | D5 - C5 - A4 - F5 - | E5 - D5 - B4 - D5 - | E5 - - - G#4 - - . |"
      "F5 - - E5 D5 - A4 - | C5 - - B4 A4 - E4 - | F4 - A4 - C5 - F5 - | E5 - - - G5 - - . |"
      "F5 - E5 - D5 - F5 - | E5 - C5 - A4 - C5 - | D5 - C5 - A4 - C5 - | B4 - - - G#4 - B4 - |",
      "R R O R R R O R",
      "0 1 2 3 4 3 2 1 0 1 2 3 4 3 2 1",
      "x...x...x...x...",
      "....x.......x...",
      "..x...x...x...x.",
      57,
      leadPatch(Wave::Saw, 2000),
      arpPatch(1500),
      bassPatch(380),
      0.6f,
      0.28f,
      0.4f,
      0.12f,
      1.0f,
  };
  return song;
}

// E minor, faster, higher and brighter: square lead, sixteenth hats.
const Song& arcade() {
  static const Song song{
      kArcadeBpm,
      kBars,
      "Em C G D | Em C G D | C D Bm Em | Am C D B",
      "E5 - G5 - B5 - A5 G5 | E5 - - - G5 - E5 - | D5 - G5 - B5 - D6 - | C6 - B5 - A5 - F#5 - |"
      "E5 - G5 - B5 - A5 G5 | E5 - G5 - C6 - B5 - | B5 - A5 - G5 - D5 - | F#5 - - - A5 - - . |"
      "G5 - E5 - C5 - E5 - | F#5 - D5 - A5 - F#5 - | F#5 - D5 - B4 - D5 - | E5 - - - G5 - B5 - |"
      "C6 - B5 - A5 - E5 - | G5 - E5 - C5 - E5 - | F#5 - A5 - D6 - C6 - | B5 - - - D#5 - F#5 - |",
      "R R O R 5 R O R",
      "0 1 2 3 4 5 4 3 2 3 4 5 6 5 4 3",
      "x...x...x...x...",
      "....x.......x...",
      "ooxoooxoooxoooxo",
      64,
      leadPatch(Wave::Square, 2600),
      arpPatch(2200),
      bassPatch(520),
      0.45f,
      0.24f,
      0.4f,
      0.1f,
      1.0f,
  };
  return song;
}

// D minor, a syncopated kick and a falling arpeggio.
const Song& arcade2() {
  // The kick lands on sixteenths 0, 6 and 10. Over Dm the arpeggio's opening rung 5 is 62 + 7 + 12
  // = 81.
  static const Song song{
      kArcade2Bpm,
      kBars,
      "Dm Bb F C | Dm Bb C A | Gm Dm Bb F | Gm Bb A A",
      "D5 - F5 - A5 - - G5 | F5 - D5 - - - Bb4 - | C5 - F5 - A5 - C6 - | Bb5 - A5 - G5 - E5 - |"
      "D5 - F5 - A5 - - G5 | F5 - D5 - F5 - Bb5 - | A5 - G5 - E5 - G5 - | A5 - - - C#5 - E5 - |"
      "D5 - - Bb4 G4 - Bb4 - | A4 - D5 - F5 - A5 - | G5 - F5 - D5 - F5 - | A5 - - - C6 - A5 - |"
      "Bb5 - A5 - G5 - D5 - | F5 - D5 - Bb4 - D5 - | E5 - C#5 - A4 - C#5 - | E5 - - - . . C#5 - |",
      "R - R O - R 5 O",
      "5 4 3 2 1 2 3 4 5 4 3 2 1 0 1 2",
      "x.....x...x.....",
      "....x.......x..o",
      "x.x.x.x.x.x.x.xo",
      62,
      leadPatch(Wave::Pulse, 2400),
      arpPatch(1900),
      bassPatch(450),
      0.45f,
      0.25f,
      0.4f,
      0.1f,
      1.0f,
  };
  return song;
}

void renderBgm(StereoBuffer& out) {
  renderSong(out, bgm());
}
void renderArcade(StereoBuffer& out) {
  renderSong(out, arcade());
}
void renderArcade2(StereoBuffer& out) {
  renderSong(out, arcade2());
}

constexpr std::array<ClipRecipe, 3> kMusic{{
    {"snd_bgm", loopSeconds(kBgmBpm, kBars), renderBgm},
    {"snd_bgm_arcade", loopSeconds(kArcadeBpm, kBars), renderArcade},
    {"snd_bgm_arcade2", loopSeconds(kArcade2Bpm, kBars), renderArcade2},
}};

}  // namespace

std::span<const ClipRecipe> musicRecipes() {
  return kMusic;
}

}  // namespace art
