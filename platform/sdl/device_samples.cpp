/*
 * Turns a clip's 16-bit samples into bytes for the sound device, converting them inside the output
 * buffer itself.
 */
#include "platform/sdl/device_samples.h"

#include <cstring>

namespace platform {

std::vector<uint8_t> deviceSamples(const art::PcmClip& clip, const DeviceSpec& device) {
  const size_t bytes = clip.samples.size() * sizeof(int16_t);
  if (bytes == 0 || bytes > static_cast<size_t>(INT32_MAX / 8)) return {};
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, device.format,
                        static_cast<Uint8>(device.channels), device.rate) < 0)
    return {};
  // SDL converts in place, so the buffer needs room for the widest stage: 1000 bytes with a
  // len_mult of 2 take 2000.
  std::vector<uint8_t> out(bytes * static_cast<size_t>(cvt.needed ? cvt.len_mult : 1));
  std::memcpy(out.data(), clip.samples.data(), bytes);
  if (!cvt.needed) return out;
  cvt.buf = out.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) != 0) return {};
  // len_cvt is the converted length, which can be less than the buffer.
  out.resize(static_cast<size_t>(cvt.len_cvt));
  return out;
}

}  // namespace platform
