/*
 * Gives each effect a voice on its own child object, and keeps one reusable voice for music.
 * Effects go into _activeAudio when they start, and Update drops the entries whose source has
 * gone. Music stays out of that list and is tracked by _activeMusic, soundObj and bgmName. A value
 * of 1 in Vars::snd or Vars::bgm means off; the effect setting is read when a sound starts, the
 * music setting again on every Update.
 */
#include "audio/audio_manager.h"

#include "audio/sound_source.h"
#include "engine/json_float.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "state/vars.h"

const eng::TypeInfo& AudioManager::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<AudioManager>("AudioManager")
          .field("_activeMusic", &AudioManager::_activeMusic)
          .field("soundObj", &AudioManager::soundObj)
          .field("bgmVolume", &AudioManager::bgmVolume)
          .field("bgmName", &AudioManager::bgmName)
          .readOnly("_activeAudio",
                    [](const AudioManager& m) {
                      std::vector<std::string> names;
                      // The list is pruned only in UpdateActiveAudio, so dead entries can still be
                      // here and must be skipped.
                      for (auto& c : m._activeAudio)
                        if (c.source) names.push_back(c.source->gameObject->name);
                      return names;
                    })
          .readOnly("musicPlaying",
                    [](const AudioManager& m) { return m._activeMusic && m._activeMusic->isPlaying(); })
          .message("StopMusic", &AudioManager::StopMusic)
          .message("PauseMusic", &AudioManager::PauseMusic)
          .message("UnpauseMusic", &AudioManager::UnpauseMusic);
  return t;
}
QUARROW_COMPONENT(AudioManager)

void AudioManager::Awake() {
  _activeAudio.clear();
  gameObject->localPosition = {};
  eng::World& w = eng::world();
  if (eng::GameObject* t = w.findTemplate("soundSource")) {
    eng::GameObject* copy = w.Instantiate(t);
    if (copy) copy->name = "soundSource";
  } else {
    // A missing template is only logged; playSnd returns early while Vars::soundSource is unset.
    eng::Warn("AudioManager: the template soundSource is missing; sounds will be silent");
  }
}

// Only configures the source; the caller starts it and must already have applied any muting to the
// volume.
void AudioManager::SetSource(eng::AudioSource& s, const eng::AudioClip& clip, float volume, bool isLoop) {
  s.rolloffMode = "logarithmic";
  s.dopplerLevel = 0.2f;
  s.minDistance = 150;
  s.maxDistance = 1500;
  s.clip = clip;
  s.loop = isLoop;
  s.volume = volume;
}

// The overload the others end in. With effects off it still creates a voice, so the caller gets a
// usable pointer.
eng::AudioSource* AudioManager::Play(const eng::AudioClip& clip, eng::GameObject* emitter, float volume,
                                     bool isLoop) {
  if (!emitter) emitter = gameObject;
  int sndSetting = Vars::snd;
  eng::GameObject* o = eng::world().CreateObject("Audio: " + clip.name, emitter);
  o->localPosition = {};
  auto* src = o->AddComponent<eng::AudioSource>();
  float v = sndSetting == 1 ? 0.f : volume;
  src->muted = sndSetting == 1;
  // Keeps the volume asked for even when muted: with effects off, a request for 0.8 gives volume 0
  // and requestedVolume 0.8.
  src->requestedVolume = volume;
  SetSource(*src, clip, v, isLoop);
  src->Play();
  eng::Destroy(o, clip.length);
  _activeAudio.push_back({src});
  return src;
}

// Unlike the other overloads, this one creates no voice when effects are off: it records a muted
// event and returns null, so callers must check the result.
eng::AudioSource* AudioManager::Play(const eng::AudioClip& clip, float volume) {
  if (Vars::snd == 1) {
    eng::world().event({{"sound", clip.name}, {"volume", eng::jsonFloat(volume)}, {"muted", true}});
    return nullptr;
  }
  return Play(clip, gameObject, volume, false);
}

eng::AudioSource* AudioManager::Play(const eng::AudioClip& clip) {
  return Play(clip, gameObject, 1.f, false);
}

eng::AudioSource* AudioManager::Play(const eng::AudioClip& clip, eng::GameObject* emitter, float volume) {
  return Play(clip, emitter, volume, false);
}

eng::AudioSource* AudioManager::PlayLoop(const eng::AudioClip& clip, eng::GameObject* emitter, float volume) {
  return Play(clip, emitter, volume, true);
}

// The first call creates the voice; later calls with another clip name reuse it. Asking for the
// current track neither restarts nor resumes it: only bgmVolume changes, and Update carries that
// to the voice.
eng::AudioSource* AudioManager::PlayMusic(const eng::AudioClip& music, float volume) {
  bgmVolume = volume;
  eng::AudioSource* voice = _activeMusic.get();
  if (!voice) {
    bgmName = music.name;
    eng::GameObject* o = eng::world().CreateObject("Audio: " + music.name, gameObject);
    o->localPosition = {};
    soundObj = o;
    voice = o->AddComponent<eng::AudioSource>();
    voice->music = true;
    SetSource(*voice, music, volume, true);
    _activeMusic = voice;
  } else if (bgmName == music.name) {
    return voice;
  } else {
    bgmName = music.name;
    voice->Stop();
    if (soundObj) soundObj->name = "Audio: " + music.name;
    SetSource(*voice, music, volume, true);
  }
  // SetSource has just stored the plain volume, so the music setting must be applied after it and
  // before Play.
  voice->muted = Vars::bgm == 1;
  voice->requestedVolume = bgmVolume;
  voice->volume = Vars::bgm == 1 ? 0.f : bgmVolume;
  voice->Play();
  return voice;
}

void AudioManager::StopMusic() {
  if (!_activeMusic) return;
  // Without this, PlayMusic would take the same track for one already running and return without
  // starting it.
  bgmName.clear();
  _activeMusic->Stop();
}

void AudioManager::PauseMusic() {
  if (_activeMusic) _activeMusic->Pause();
}

void AudioManager::UnpauseMusic() {
  if (_activeMusic && !_activeMusic->isPlaying()) _activeMusic->UnPause();
}

// Finds effects only, as PlayMusic doesn't list its voice. The entry itself stays until
// UpdateActiveAudio removes it; a null or unlisted pointer does nothing.
void AudioManager::Stop(eng::AudioSource* toStop) {
  for (auto& c : _activeAudio)
    if (c.source && c.source.get() == toStop) {
      eng::Destroy(c.source->gameObject);
      return;
    }
}

void AudioManager::PauseFX() {
  for (auto& c : _activeAudio)
    if (c.source && c.source != _activeMusic) c.source->Pause();
}

void AudioManager::UnpauseFX() {
  for (auto& c : _activeAudio)
    if (c.source && c.source != _activeMusic && !c.source->isPlaying()) c.source->UnPause();
}

void AudioManager::UpdateActiveAudio() {
  std::erase_if(_activeAudio, [](const ClipInfo& c) { return !c.source; });
}

void AudioManager::Update() {
  UpdateActiveAudio();
  if (_activeMusic) {
    // Recomputed each frame so that switching music off or on takes effect mid-track: a bgmVolume
    // of 0.5 drops to 0 and later returns to 0.5.
    _activeMusic->volume = Vars::bgm == 1 ? 0.f : bgmVolume;
    _activeMusic->applyVolume();
  }
}
