/*
 * Turns a clip name into 16-bit stereo PCM. synthesizeClip finds the recipe, lets it render into a
 * float buffer, fades the end of effects, scales the clip to a fixed peak and interleaves the
 * rounded samples. The name, length and music queries read the same recipe tables without
 * rendering anything.
 */
#include "art/sound/clip_synth.h"

#include <algorithm>
#include <cmath>

#include "art/sound/clip_recipes.h"

namespace art {

namespace {

// Peaks: effects sit near -6 dBFS, music lower at -10 dBFS so effects read over it.
constexpr float kEffectPeak = 0.501f;
// From decibels: 10 to the power of -10/20 is 0.316.
constexpr float kMusicPeak = 0.316f;
// A last guard against a tail cut off by the clip's end.
constexpr double kEffectFadeOut = 0.008;

constexpr int kMinRate = 8000, kMaxRate = 192000;

struct Found {
  const ClipRecipe* recipe = nullptr;
  bool music = false;
};

// Music is searched first, so it wins if a name is in both tables. An unknown name gives a null
// recipe.
Found find(const std::string& name) {
  for (const ClipRecipe& r : musicRecipes())
    if (r.name == name) return {&r, true};
  for (const ClipRecipe& r : effectRecipes())
    if (r.name == name) return {&r, false};
  return {};
}

void fadeOut(synth::StereoBuffer& buf, double seconds) {
  const size_t n = buf.frames();
  // At 44100 Hz, 0.008 s is 352 frames; a shorter clip is faded over its whole length.
  const size_t len = std::min(n, static_cast<size_t>(seconds * buf.sampleRate));
  for (size_t i = 0; i < len; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(len);  // 0 at the last frame
    buf.left[n - 1 - i] *= g;
    buf.right[n - 1 - i] *= g;
  }
}

}  // namespace

const std::vector<std::string>& clipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const ClipRecipe& r : musicRecipes()) out.emplace_back(r.name);
    for (const ClipRecipe& r : effectRecipes()) out.emplace_back(r.name);
    return out;
  }();
  return names;
}

double clipLength(const std::string& name) {
  const Found f = find(name);
  return f.recipe ? f.recipe->seconds : 0.0;
}

bool isMusic(const std::string& name) {
  return find(name).music;
}

PcmClip synthesizeClip(const std::string& name, int sampleRate) {
  PcmClip clip;
  clip.sampleRate = sampleRate;
  const Found f = find(name);
  if (!f.recipe || sampleRate < kMinRate || sampleRate > kMaxRate) return clip;
  clip.loop = f.music;

  const auto frames = static_cast<size_t>(std::llround(f.recipe->seconds * sampleRate));
  synth::StereoBuffer buf(frames, sampleRate, f.music);
  f.recipe->render(buf);
  if (!f.music) fadeOut(buf, kEffectFadeOut);

  float peak = 0;
  for (size_t i = 0; i < frames; ++i) peak = std::max({peak, std::abs(buf.left[i]), std::abs(buf.right[i])});
  // Recipes may render at any level: an effect peaking at 2.0 is scaled by about 0.25. A silent
  // clip gets 0, which avoids dividing by zero.
  const float scale = peak > 0 ? (f.music ? kMusicPeak : kEffectPeak) / peak : 0.0f;

  clip.samples.resize(frames * 2);
  auto pcm = [scale](float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v * scale, -1.0f, 1.0f) * 32767.0f));
  };
  for (size_t i = 0; i < frames; ++i) {
    clip.samples[2 * i] = pcm(buf.left[i]);
    clip.samples[2 * i + 1] = pcm(buf.right[i]);
  }
  return clip;
}

}  // namespace art
