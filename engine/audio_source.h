#pragma once
// One voice: a clip played at a volume, once or looping, heard through the world's audio backend.
#include "engine/audio_clip.h"
#include "engine/component.h"

namespace eng {

class AudioSource : public ComponentT<AudioSource> {
 public:
  static const TypeInfo& Type();
  AudioSource() = default;
  AudioSource(const AudioSource& o);

  AudioClip clip;
  float volume = 1;
  bool loop = false;
  bool music = false;  // the music voice (reported as music, not as a sound)
  bool muted = false;  // volume 0 because of a mute setting (reported as such)
  float requestedVolume = 1;
  // How the voice fades with distance; kept as set, there is no 3D listener on the desktop.
  std::string rolloffMode = "logarithmic";
  float dopplerLevel = 1;
  float minDistance = 1;
  float maxDistance = 500;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Applies a changed volume to the voice being heard.
  void applyVolume();
  void OnDestroy() override;
  bool wantsUpdate() const override { return false; }
  uint64_t voice() const { return voice_; }

 private:
  uint64_t voice_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  int64_t startedAt_ = 0;
  int64_t pausedAt_ = 0;
  float heardVolume_ = -1;
};

}  // namespace eng
