/*
 * Packs 16-bit samples into an in-memory WAV file, a 44-byte header followed by the sample data.
 * Numbers go out low byte first through put16 and put32, whatever the host's byte order.
 */
#include <cstddef>

#include "art/sound/clip_synth.h"

namespace art {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<uint8_t> toWav(const PcmClip& clip) {
  constexpr size_t kHeader = 44;
  constexpr size_t kMaxData = 0xFFFFFFFFu - kHeader;  // RIFF sizes are 32-bit
  // A bad format, an incomplete last frame or too much data yields an empty vector.
  if (clip.channels < 1 || clip.channels > 8 || clip.sampleRate <= 0 ||
      clip.samples.size() % static_cast<size_t>(clip.channels) != 0 || clip.samples.size() * 2 > kMaxData) {
    return {};
  }
  const auto channels = static_cast<uint16_t>(clip.channels);
  const auto rate = static_cast<uint32_t>(clip.sampleRate);
  const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);

  std::vector<uint8_t> out;
  out.reserve(kHeader + dataBytes);
  putTag(out, "RIFF");
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * channels * 2);
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (int16_t s : clip.samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace art
