/*
 * Puts a bomb effect at a fixed start and aims it at a cell, and shows the blast and shake when
 * one lands, all through the play core's effects.
 */
#include "modes/common/bombs.h"

#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/play_core.h"
#include "effects/effect_script1.h"
#include "engine/game_object.h"

namespace bombs {

namespace {
constexpr eng::Vec3 kBombStart{272, -315, 0};
}

void send(PlayCore& core, const eng::Ref<eng::GameObject>& bombTemplate, Block_BG* target) {
  eng::GameObject* bomb = core.addEffect(bombTemplate, kBombStart);
  // Without a target the bomb still appears and sounds, but it gets no flight.
  if (bomb && target)
    if (auto* fly = bomb->GetComponent<EffectScript1>()) fly->setTarget(target, core.gameObject);
  playSnd("snd_effect", 0.4f);
}

void showLanding(PlayCore& core, const eng::Ref<eng::GameObject>& blast,
                 const eng::Ref<eng::GameObject>& shake, Block_BG* target) {
  // A cell's x serves as the row and its y as the column.
  if (target)
    if (Block_BG* at = core.cell(target->x, target->y)) core.addEffect(blast, at->gameObject->localPosition);
  core.addEffect(shake, {-80, -330, 0});
  playSnd("snd_effect_boom", 0.4f);
}

}  // namespace bombs
