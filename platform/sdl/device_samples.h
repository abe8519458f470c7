#pragma once
// A synthesised clip in the sound device's own format, ready for Mix_QuickLoad_RAW: the samples as
// they are when the device takes 16-bit stereo, else converted by SDL. Empty when SDL cannot convert.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "art/sound/clip_synth.h"

namespace platform {

struct DeviceSpec {
  int rate = 44100;
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 2;
};

std::vector<uint8_t> deviceSamples(const art::PcmClip& clip, const DeviceSpec& device);

}  // namespace platform
