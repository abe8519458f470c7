#pragma once
// The game's sounds, made by code: seventeen clips by name, rendered on request as 16-bit PCM.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct PcmClip {
  int sampleRate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;  // interleaved
  bool loop = false;
};

// The seventeen clip names, music first.
const std::vector<std::string>& clipNames();

// Length in seconds, known without synthesising; 0 for an unknown name.
double clipLength(const std::string& name);

bool isMusic(const std::string& name);

// Empty samples for an unknown name or a sample rate outside 8000..192000.
PcmClip synthesizeClip(const std::string& name, int sampleRate = 44100);

}  // namespace art
