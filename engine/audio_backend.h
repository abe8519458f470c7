#pragma once
// Where voices go to be heard. The windowed game mixes them; headless runs record them as events.
#include <cstdint>
#include <string>

namespace eng {

struct VoiceStart {
  uint64_t voice = 0;
  std::string clip;
  float volume = 1;
  float requestedVolume = 1;  // before a mute setting made it 0
  bool loop = false;
  bool music = false;
  bool muted = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void start(const VoiceStart& v) = 0;
  virtual void stop(uint64_t voice, bool music) = 0;
  virtual void pause(uint64_t voice, bool music) = 0;
  virtual void resume(uint64_t voice, bool music) = 0;
  virtual void setVolume(uint64_t voice, float volume) = 0;
};

// Records every voice as a harness event: {"sound":…} for effects, {"music":…} for the music voice.
class NullAudioBackend : public AudioBackend {
 public:
  void start(const VoiceStart& v) override;
  void stop(uint64_t voice, bool music) override;
  void pause(uint64_t voice, bool music) override;
  void resume(uint64_t voice, bool music) override;
  void setVolume(uint64_t, float) override {}
};

}  // namespace eng
