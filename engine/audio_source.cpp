/*
 * Keeps the state of one voice on the world's clock and passes changes to the audio backend when
 * there is one. Play takes a fresh voice id, which the later calls use until the next Play. The
 * backend never reports the end of a clip, so isPlaying works it out from the start time and the
 * clip's length.
 */
#include "engine/audio_source.h"

#include "engine/type_builder.h"
#include "engine/world.h"

namespace eng {

// The copy starts silent with no voice id, so stopping or destroying it cannot touch the
// original's voice.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentT<AudioSource>(o), clip(o.clip), volume(o.volume), loop(o.loop), music(o.music) {}

const TypeInfo& AudioSource::Type() {
  static const TypeInfo t = TypeBuilder<AudioSource>("AudioSource")
                                .field("clip", &AudioSource::clip)
                                .field("volume", &AudioSource::volume)
                                .field("loop", &AudioSource::loop)
                                .readOnly("isPlaying", [](const AudioSource& a) { return a.isPlaying(); })
                                .message("Play", &AudioSource::Play)
                                .message("Stop", &AudioSource::Stop);
  return t;
}
QUARROW_COMPONENT(AudioSource)

void AudioSource::Play() {
  World& w = world();
  if (voice_ && w.audio) w.audio->stop(voice_, music);
  voice_ = w.newVoiceId();
  playing_ = true;
  paused_ = false;
  startedAt_ = w.nowMicros();
  heardVolume_ = volume;
  if (w.audio)
    w.audio->start({voice_, clip.name, volume, muted ? requestedVolume : volume, loop, music, muted});
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  if (world().audio && voice_) world().audio->stop(voice_, music);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  pausedAt_ = world().nowMicros();
  if (world().audio) world().audio->pause(voice_, music);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  // Shifts the start by the time spent paused: started at 1.0 s, paused at 1.4 s and resumed at
  // 2.0 s gives 1.6 s, so 0.4 s still count as played.
  startedAt_ += world().nowMicros() - pausedAt_;
  if (world().audio) world().audio->resume(voice_, music);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_) return false;
  if (loop) return true;
  return world().nowMicros() - startedAt_ < secondsToMicros(clip.length);
}

void AudioSource::applyVolume() {
  if (volume == heardVolume_ || !playing_) return;
  heardVolume_ = volume;
  if (world().audio) world().audio->setVolume(voice_, volume);
}

void AudioSource::OnDestroy() {
  if (playing_ && world().audio && voice_ && !music) world().audio->stop(voice_, music);
  if (music) Stop();
}

}  // namespace eng
