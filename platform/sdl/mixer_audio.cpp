/*
 * Plays voices on mixer channels while a worker thread synthesises their clips. A clip's name goes
 * to the worker under jobMutex_, its samples come back under doneMutex_, and poll() wraps them in
 * a chunk that start() can play. Music whose clip is not ready stays in waitingMusic_, where stop,
 * pause, resume and volume changes still reach it until poll() starts it. The clip table, the
 * channel table and the waiting music have no lock, so the public methods belong on one thread.
 */
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace platform {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 24;
constexpr int kMusicChannel = 0;  // reserved: effects never take it

int mixVolume(float v) {
  // A NaN or infinite volume becomes silence; otherwise 0 to 1 maps to the mixer's 0 to 128, so
  // 0.5 gives 64.
  return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 128));
}
}  // namespace

MixerAudio::~MixerAudio() {
  {
    std::lock_guard lock(jobMutex_);
    // Set under the mutex so that the worker cannot miss it between testing its condition and
    // going to sleep. A clip already being synthesised is finished before the join returns.
    stopWorker_ = true;
  }
  jobReady_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (!open_) return;
  // Channels are halted first because they read from the chunks, and the chunks are freed while
  // the sample buffers they point into still exist.
  Mix_HaltChannel(-1);
  for (auto& [name, c] : clips_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    eng::Warn(std::string("no audio: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    eng::Warn(std::string("no audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int freq = 0, chans = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&freq, &fmt, &chans);
  // Clips are made at the device's rate; SDL converts their form when the device's differs.
  device_ = {freq, fmt, chans};
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);
  channelVoice_.assign(kChannels, 0);
  open_ = true;
  // The effects are made at once (they are short); a music loop when it is first asked for.
  for (const std::string& n : art::clipNames())
    if (!art::isMusic(n)) want(n, false);
  // Started only after device_ is filled in, since the worker reads it without a lock.
  worker_ = std::thread([this] {
    for (;;) {
      std::string name;
      {
        std::unique_lock lock(jobMutex_);
        jobReady_.wait(lock, [this] { return stopWorker_ || !jobs_.empty(); });
        if (stopWorker_) return;
        // The name is copied out so that the slow synthesis runs with no lock held, and want()
        // never waits for it.
        name = jobs_.front();
        jobs_.pop_front();
      }
      std::vector<uint8_t> samples = deviceSamples(art::synthesizeClip(name, device_.rate), device_);
      std::lock_guard lock(doneMutex_);
      done_.emplace_back(name, std::move(samples));
    }
  });
  // Music may have been started before the device was open; its clip now goes to the front of the
  // queue.
  if (waitingMusic_) want(waitingMusic_->clip, true);
  return true;
}

void MixerAudio::want(const std::string& name, bool first) {
  if (clips_.count(name) || !art::clipLength(name)) return;
  std::lock_guard lock(jobMutex_);
  // asked_ also covers the clip the worker has already taken off the queue, which neither jobs_
  // nor clips_ would show.
  if (std::find(jobs_.begin(), jobs_.end(), name) != jobs_.end() || asked_.count(name)) return;
  asked_.insert(name);
  if (first)
    jobs_.push_front(name);
  else
    jobs_.push_back(name);
  jobReady_.notify_one();
}

// Music loops are large (a few MB each): beyond two, the one heard longest ago is let go.
void MixerAudio::dropOldMusic() {
  std::vector<std::pair<uint64_t, std::string>> music;
  for (auto& [name, c] : clips_)
    if (c.chunk && art::isMusic(name)) music.emplace_back(c.lastPlayed, name);
  if (music.size() <= 2) return;
  std::sort(music.begin(), music.end());
  for (size_t i = 0; i + 2 < music.size(); ++i) {
    Clip& c = clips_[music[i].second];
    if (Mix_Playing(kMusicChannel) && playingChunk_ == c.chunk) continue;
    Mix_FreeChunk(c.chunk);
    clips_.erase(music[i].second);
    std::lock_guard lock(jobMutex_);
    // Forgetting the request lets want() queue this loop again if it is asked for later.
    asked_.erase(music[i].second);
  }
}

void MixerAudio::poll() {
  if (!open_) return;
  std::deque<std::pair<std::string, std::vector<uint8_t>>> ready;
  {
    std::lock_guard lock(doneMutex_);
    // Swapping takes the whole batch at once, so chunks are made without holding up the worker.
    ready.swap(done_);
  }
  for (auto& [name, samples] : ready) {
    Clip& c = clips_[name];
    // The chunk points into this buffer rather than copying it, so the vector must stay unchanged
    // for as long as the chunk exists. On failure the entry remains without a chunk, and want()
    // does not queue the name again.
    c.samples = std::move(samples);
    if (c.samples.empty()) {
      eng::Warn("sound " + name + " could not be made for this sound device");
      continue;
    }
    c.chunk = Mix_QuickLoad_RAW(c.samples.data(), static_cast<Uint32>(c.samples.size()));
    if (!c.chunk) eng::Warn("sound " + name + " could not be loaded: " + SDL_GetError());
    if (c.chunk && art::isMusic(name)) dropOldMusic();
    if (waitingMusic_ && waitingMusic_->clip == name && c.chunk) {
      eng::VoiceStart v = *waitingMusic_;
      waitingMusic_.reset();
      play(v, c);
      if (waitingPaused_) Mix_Pause(kMusicChannel);
    }
  }
  // Silence still costs the device's thread a wake-up every buffer: with no voice sounding the device
  // is paused, and the first voice that sounds again starts it (this runs after every frame's step).
  const bool sounding = Mix_Playing(-1) > Mix_Paused(-1) || waitingMusic_;
  // Mix_Playing counts paused channels too, so a single paused voice gives 1 > 1 and does not
  // count as sounding.
  if (sounding != deviceRunning_) {
    SDL_PauseAudio(sounding ? 0 : 1);
    deviceRunning_ = sounding;
  }
}

int MixerAudio::channelOf(uint64_t voice) const {
  for (size_t ch = 0; ch < channelVoice_.size(); ++ch)
    if (channelVoice_[ch] == voice && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
  return -1;
}

void MixerAudio::play(const eng::VoiceStart& v, Clip& c) {
  c.lastPlayed = ++plays_;
  int ch;
  if (v.music) {
    Mix_HaltChannel(kMusicChannel);
    ch = Mix_PlayChannel(kMusicChannel, c.chunk, v.loop ? -1 : 0);
  } else {
    ch = Mix_PlayChannel(-1, c.chunk, v.loop ? -1 : 0);
  }
  if (ch < 0 || ch >= static_cast<int>(channelVoice_.size())) return;  // every channel busy: skipped
  if (v.music) playingChunk_ = c.chunk;
  channelVoice_[ch] = v.voice;
  Mix_Volume(ch, mixVolume(v.volume));
}

void MixerAudio::start(const eng::VoiceStart& v) {
  auto it = clips_.find(v.clip);
  if (!open_ || it == clips_.end() || !it->second.chunk) {
    if (v.music) {
      // A later request replaces the music already waiting and begins unpaused.
      waitingMusic_ = v;
      waitingPaused_ = false;
      if (open_) want(v.clip, true);
    }
    return;
  }
  if (v.music) waitingMusic_.reset();
  play(v, it->second);
}

void MixerAudio::stop(uint64_t voice, bool music) {
  // Waiting music has no channel yet; without this, poll() would start it after it was stopped.
  if (music && waitingMusic_ && waitingMusic_->voice == voice) waitingMusic_.reset();
  if (!open_) return;
  if (int ch = channelOf(voice); ch >= 0) {
    Mix_HaltChannel(ch);
    channelVoice_[ch] = 0;
  }
}

void MixerAudio::pause(uint64_t voice, bool music) {
  // Remembered here, then applied by poll() as soon as the music gets its channel.
  if (music && waitingMusic_ && waitingMusic_->voice == voice) waitingPaused_ = true;
  if (!open_) return;
  if (int ch = channelOf(voice); ch >= 0) Mix_Pause(ch);
}

void MixerAudio::resume(uint64_t voice, bool music) {
  if (music && waitingMusic_ && waitingMusic_->voice == voice) waitingPaused_ = false;
  if (!open_) return;
  if (int ch = channelOf(voice); ch >= 0) {
    Mix_Resume(ch);
  }
}

void MixerAudio::setVolume(uint64_t voice, float volume) {
  // Kept in the request so that the music starts at the latest volume.
  if (waitingMusic_ && waitingMusic_->voice == voice) waitingMusic_->volume = volume;
  if (!open_) return;
  if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

}  // namespace platform
