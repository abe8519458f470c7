#include "effects/score_eff.h"

#include "engine/type_builder.h"
#include "engine/ui/animation.h"
#include "engine/world.h"

const eng::TypeInfo& scoreEff::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<scoreEff>("scoreEff").message(Msg::remove, &scoreEff::remove);
  return t;
}
QUARROW_COMPONENT(scoreEff)

void scoreEff::Start() {
  // The animation may sit on a child, so that its rise is relative to where the pop-up was placed.
  if (auto* anim = gameObject->GetComponentInChildren<eng::UIAnimation>()) anim->Play("ScoreEff");
  Invoke(Msg::remove, 0.7);
}

void scoreEff::remove() {
  eng::Destroy(gameObject);
}
