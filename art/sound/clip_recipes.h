#pragma once
// The tables behind clip_synth: each clip's name, length and the function that renders it.
#include <span>
#include <string_view>

#include "art/sound/synth_voice.h"

namespace art {

struct ClipRecipe {
  std::string_view name;
  double seconds;
  void (*render)(synth::StereoBuffer& out);
};

std::span<const ClipRecipe> musicRecipes();
std::span<const ClipRecipe> effectRecipes();

}  // namespace art
