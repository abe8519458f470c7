#pragma once
// The game's voices through SDL2_mixer: effects on mixer channels, the music voice on a channel of its
// own. The clips are synthesised on a worker thread: the effects at start, each music loop when it is
// first asked for (and at most two loops are kept). An effect asked for before its clip is ready (or
// before the device is open) is skipped; the music waits for its clip and then starts.
#include <SDL_mixer.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "art/sound/clip_synth.h"
#include "engine/audio_backend.h"
#include "platform/sdl/device_samples.h"

namespace platform {

class MixerAudio : public eng::AudioBackend {
 public:
  MixerAudio() = default;
  ~MixerAudio() override;
  // Opens the audio device and starts synthesising; false (logged) when there is no device, and the
  // game then plays silently.
  bool open();
  // Main thread, once a frame: takes finished clips and starts the music that waited for one.
  void poll();

  void start(const eng::VoiceStart& v) override;
  void stop(uint64_t voice, bool music) override;
  void pause(uint64_t voice, bool music) override;
  void resume(uint64_t voice, bool music) override;
  void setVolume(uint64_t voice, float volume) override;

 private:
  struct Clip {
    std::vector<uint8_t> samples;  // in the device's format, kept while the chunk plays from them
    Mix_Chunk* chunk = nullptr;
    uint64_t lastPlayed = 0;
  };
  int channelOf(uint64_t voice) const;
  // Queues a clip for the worker to synthesise (`first`: ahead of the others).
  void want(const std::string& name, bool first);
  void dropOldMusic();
  void play(const eng::VoiceStart& v, Clip& c);

  bool open_ = false;
  DeviceSpec device_;
  std::map<std::string, Clip> clips_;
  std::vector<uint64_t> channelVoice_;  // voice playing on each channel (0: none)
  std::optional<eng::VoiceStart> waitingMusic_;
  bool waitingPaused_ = false;
  bool deviceRunning_ = true;  // Mix_OpenAudio starts the device

  uint64_t plays_ = 0;
  Mix_Chunk* playingChunk_ = nullptr;  // on the music channel

  std::thread worker_;
  std::mutex jobMutex_;
  std::condition_variable jobReady_;
  std::deque<std::string> jobs_;
  std::set<std::string> asked_;
  bool stopWorker_ = false;
  std::mutex doneMutex_;
  std::deque<std::pair<std::string, std::vector<uint8_t>>> done_;
};

}  // namespace platform
