/*
 * Checks the clip synthesizer through its public calls: the list of names, the announced length,
 * the music flag and the rendered PCM. Nearly all checks render at one reduced rate and read the
 * samples as interleaved stereo. Looping clips are judged by the step across their join, one-shot
 * clips by how near zero they begin and end. Names or rates that cannot be served must yield an
 * empty clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "art/sound/clip_synth.h"

namespace {

// Half rate keeps the whole table quick; nothing in the checks depends on the rate.
constexpr int kRate = 22050;
constexpr int kFullScale = 32767;

int sampleAt(const art::PcmClip& c, size_t frame, int channel) {
  return c.samples[frame * 2 + static_cast<size_t>(channel)];
}

// Largest step between neighbouring frames within `span` frames either side of the loop's join.
int stepsAroundJoin(const art::PcmClip& c, int channel, size_t span) {
  // Each frame holds two samples, left and right. The clip needs at least span frames, or the
  // unsigned subtraction below wraps round.
  const size_t frames = c.samples.size() / 2;
  int most = 0;
  // With span 64 this takes 63 steps at each end, the last from frame frames-2 to frames-1. The
  // join itself is left out, so the caller can measure it against this result.
  for (size_t i = 0; i + 1 < span; ++i) {
    most = std::max(most, std::abs(sampleAt(c, i + 1, channel) - sampleAt(c, i, channel)));
    const size_t j = frames - span + i;
    most = std::max(most, std::abs(sampleAt(c, j + 1, channel) - sampleAt(c, j, channel)));
  }
  return most;
}

TEST(SoundSynth, ListsTheGamesSeventeenNames) {
  const std::vector<std::string> expected{
      "snd_bgm",        "snd_bgm_arcade", "snd_bgm_arcade2", "snd_btn",      "snd_rot",
      "snd_move",       "snd_park",       "snd_break",       "snd_gameover", "snd_levelup",
      "snd_battleWin",  "snd_effect",     "snd_effect_boom", "snd_continue", "snd_clear",
      "snd_levelclear", "snd_levelclear2"};
  // Vector equality also fixes the order of the names, not just the set.
  EXPECT_EQ(art::clipNames(), expected);
  for (const std::string& name : expected) {
    EXPECT_EQ(art::isMusic(name), name.starts_with("snd_bgm")) << name;
  }
}

TEST(SoundSynth, EveryClipIsAudibleCleanAndAsLongAsAnnounced) {
  for (const std::string& name : art::clipNames()) {
    SCOPED_TRACE(name);
    const art::PcmClip c = art::synthesizeClip(name, kRate);
    ASSERT_EQ(c.channels, 2);
    EXPECT_EQ(c.sampleRate, kRate);
    EXPECT_EQ(c.loop, art::isMusic(name));
    const size_t frames = c.samples.size() / 2;
    ASSERT_GT(art::clipLength(name), 0.0);
    EXPECT_EQ(static_cast<double>(frames), std::round(art::clipLength(name) * kRate));

    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // In 16-bit units the peak must lie above 6553 and below 24575.
    EXPECT_GT(peak, kFullScale / 5) << "too quiet";
    EXPECT_LT(peak, kFullScale * 3 / 4) << "too close to clipping";

    for (int ch = 0; ch < 2; ++ch) {
      if (c.loop) {
        // The frame after the last is the first: that step must look like any step near it.
        const int join = std::abs(sampleAt(c, 0, ch) - sampleAt(c, frames - 1, ch));
        // The constant 16 leaves room for rounding where the music is almost silent and
        // neighbouring steps are near 0.
        EXPECT_LE(join, 2 * stepsAroundJoin(c, ch, 64) + 16) << "click at the loop join, channel " << ch;
      } else {
        EXPECT_LT(std::abs(sampleAt(c, 0, ch)), kFullScale / 100) << "starts on a step, channel " << ch;
        EXPECT_LT(std::abs(sampleAt(c, frames - 1, ch)), kFullScale / 100)
            << "ends on a step, channel " << ch;
      }
    }
  }
}

TEST(SoundSynth, SameClipEveryTime) {
  // The noise behind these has a fixed seed.
  for (const char* name : {"snd_effect_boom", "snd_clear"}) {
    EXPECT_EQ(art::synthesizeClip(name, kRate).samples, art::synthesizeClip(name, kRate).samples) << name;
  }
}

TEST(SoundSynth, UnknownNamesAndRatesGiveNothing) {
  struct Case {
    std::string name;
    int rate;
  };
  for (const Case& c : {Case{"", kRate}, Case{"snd_BTN", kRate}, Case{"snd_btn ", kRate}, Case{"snd", kRate},
                        Case{"snd_btn", 0}, Case{"snd_btn", -44100}, Case{"snd_bgm", 10'000'000}}) {
    SCOPED_TRACE(c.name + " @" + std::to_string(c.rate));
    EXPECT_TRUE(art::synthesizeClip(c.name, c.rate).samples.empty());
    // The rows with a bad rate use real names, which still have a length, so only the bad names
    // are checked here.
    if (c.rate == kRate) {
      EXPECT_EQ(art::clipLength(c.name), 0.0);
      EXPECT_FALSE(art::isMusic(c.name));
    }
  }
}

}  // namespace
