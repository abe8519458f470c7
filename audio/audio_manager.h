#pragma once
// Plays every sound of the game: effects on voices of their own that go when the clip ends, and one
// looping music voice that is switched, stopped, paused and resumed.
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "state/singleton.h"

class AudioManager : public Singleton<AudioManager> {
 public:
  static const eng::TypeInfo& Type();
  struct ClipInfo {
    eng::Ref<eng::AudioSource> source;
  };
  std::vector<ClipInfo> _activeAudio;
  eng::Ref<eng::AudioSource> _activeMusic;
  eng::Ref<eng::GameObject> soundObj;
  float bgmVolume = 0;
  std::string bgmName;

  eng::AudioSource* Play(const eng::AudioClip& clip, eng::GameObject* emitter, float volume, bool isLoop);
  eng::AudioSource* Play(const eng::AudioClip& clip, float volume);
  eng::AudioSource* Play(const eng::AudioClip& clip);
  eng::AudioSource* Play(const eng::AudioClip& clip, eng::GameObject* emitter, float volume);
  eng::AudioSource* PlayLoop(const eng::AudioClip& clip, eng::GameObject* emitter, float volume);
  eng::AudioSource* PlayMusic(const eng::AudioClip& music, float volume);
  void StopMusic();
  void PauseMusic();
  void UnpauseMusic();
  void Stop(eng::AudioSource* toStop);
  void PauseFX();
  void UnpauseFX();
  void SetSource(eng::AudioSource& source, const eng::AudioClip& clip, float volume, bool isLoop);
  void UpdateActiveAudio();

  void Awake() override;
  void Update() override;
};
