#pragma once
// Holds the game's seventeen sounds and hands one out by name.
#include <string>

#include "engine/audio_clip.h"
#include "engine/component.h"

class SoundSource : public eng::ComponentT<SoundSource> {
 public:
  static const eng::TypeInfo& Type();
  eng::AudioClip snd_bgm, snd_bgm_arcade, snd_bgm_arcade2, snd_btn, snd_rot, snd_move, snd_park, snd_break,
      snd_gameover, snd_levelup, snd_battleWin, snd_effect, snd_effect_boom, snd_continue, snd_clear,
      snd_levelclear, snd_levelclear2;

  // Exact, case-sensitive; an unknown name gives snd_btn.
  const eng::AudioClip& getSnd(const std::string& name) const;
  void Awake() override;
  bool wantsUpdate() const override { return false; }
};
