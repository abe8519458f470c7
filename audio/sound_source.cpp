/*
 * Pairs each sound name with a pointer to its clip member, so a new sound needs a member and a
 * table row. Awake publishes the component through Vars::soundSource, which playSnd needs before
 * it can play anything.
 */
#include "audio/sound_source.h"

#include <utility>

#include "engine/type_builder.h"
#include "engine/world.h"
#include "state/vars.h"

namespace {
using Clip = eng::AudioClip SoundSource::*;
// The one list of the sounds, in their order; both the type table and getSnd read it.
constexpr std::pair<const char*, Clip> kClips[] = {
    {"snd_bgm", &SoundSource::snd_bgm},
    {"snd_bgm_arcade", &SoundSource::snd_bgm_arcade},
    {"snd_bgm_arcade2", &SoundSource::snd_bgm_arcade2},
    {"snd_btn", &SoundSource::snd_btn},
    {"snd_rot", &SoundSource::snd_rot},
    {"snd_move", &SoundSource::snd_move},
    {"snd_park", &SoundSource::snd_park},
    {"snd_break", &SoundSource::snd_break},
    {"snd_gameover", &SoundSource::snd_gameover},
    {"snd_levelup", &SoundSource::snd_levelup},
    {"snd_battleWin", &SoundSource::snd_battleWin},
    {"snd_effect", &SoundSource::snd_effect},
    {"snd_effect_boom", &SoundSource::snd_effect_boom},
    {"snd_continue", &SoundSource::snd_continue},
    {"snd_clear", &SoundSource::snd_clear},
    {"snd_levelclear", &SoundSource::snd_levelclear},
    {"snd_levelclear2", &SoundSource::snd_levelclear2},
};
}  // namespace

const eng::TypeInfo& SoundSource::Type() {
  // The lambda runs once, on the first call, since it initializes a static.
  static const eng::TypeInfo t = [] {
    eng::TypeBuilder<SoundSource> b("SoundSource");
    for (auto& [name, member] : kClips) b.field(name, member);
    return eng::TypeInfo(b);
  }();
  return t;
}
QUARROW_COMPONENT(SoundSource)

const eng::AudioClip& SoundSource::getSnd(const std::string& name) const {
  // Compares text row by row and returns a reference into this component, so the result is valid
  // only while the component lives.
  for (auto& [n, member] : kClips)
    if (name == n) return this->*member;
  return snd_btn;
}

void SoundSource::Awake() {
  Vars::soundSource = this;
  // Keeps the object across scene loads, so the pointer stored above does not dangle after a scene
  // change.
  eng::world().DontDestroyOnLoad(gameObject);
}
