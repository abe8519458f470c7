// Clips reach the sound device in its own format: unchanged for 16-bit stereo, converted by SDL for
// any other the device was opened with.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/device_samples.h"

namespace {

art::PcmClip ramp(int rate) {
  art::PcmClip c;
  c.sampleRate = rate;
  for (int i = 0; i < 1000; ++i) {
    c.samples.push_back(static_cast<int16_t>(i * 16));
    c.samples.push_back(static_cast<int16_t>(-i * 16));
  }
  return c;
}

TEST(DeviceSamples, KeptAsTheyAreOrConvertedToTheDevice) {
  const art::PcmClip clip = ramp(48000);
  struct Case {
    platform::DeviceSpec device;
    size_t bytes;
  } cases[] = {
      {{48000, AUDIO_S16SYS, 2}, 1000 * 4},   // as made
      {{48000, AUDIO_S16SYS, 1}, 1000 * 2},   // mono
      {{48000, AUDIO_F32SYS, 2}, 1000 * 8},   // float
      {{48000, AUDIO_S16SYS, 6}, 1000 * 12},  // 5.1
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> out = platform::deviceSamples(clip, c.device);
    EXPECT_EQ(out.size(), c.bytes) << c.device.channels << " channels, format " << c.device.format;
  }
  const std::vector<uint8_t> same = platform::deviceSamples(clip, {48000, AUDIO_S16SYS, 2});
  ASSERT_EQ(same.size(), clip.samples.size() * 2);
  EXPECT_EQ(std::memcmp(same.data(), clip.samples.data(), same.size()), 0);
  // Mono is the mean of the two sides: the ramp and its mirror cancel.
  const std::vector<uint8_t> mono = platform::deviceSamples(clip, {48000, AUDIO_S16SYS, 1});
  int16_t s = 1;
  std::memcpy(&s, mono.data() + 2 * 500, 2);
  EXPECT_EQ(s, 0);
}

TEST(DeviceSamples, NothingForNothingOrAClipSdlCannotConvert) {
  EXPECT_TRUE(platform::deviceSamples(art::PcmClip{}, {}).empty());
  art::PcmClip odd = ramp(48000);
  odd.channels = 0;
  EXPECT_TRUE(platform::deviceSamples(odd, {}).empty());
}

}  // namespace
