/*
 * Eases an object's local position toward a target by a share of the remaining distance each
 * frame, and turns itself off on arrival so that updates stop. Begin() starts the motion or
 * redirects one already under way.
 */
#include "engine/ui/spring_panel.h"

#include <cmath>

#include "engine/type_builder.h"
#include "engine/world.h"

namespace eng {

const TypeInfo& SpringPanel::Type() {
  static const TypeInfo t = TypeBuilder<SpringPanel>("SpringPanel")
                                .field("target", &SpringPanel::target)
                                .field("strength", &SpringPanel::strength)
                                .field("enabled", &SpringPanel::enabled);
  return t;
}
QUARROW_COMPONENT(SpringPanel)

void SpringPanel::Update() {
  world().keepAwake();
  // Independent of the frame rate: strength 10 over 0.1 s covers 1 - e^-1, about 63%, of what is
  // left.
  float k = 1.f - std::exp(-strength * world().deltaTime());
  Vec3 p = Lerp(gameObject->localPosition, target, k);
  if ((p - target).magnitude() < 0.5f) {
    p = target;
    enabled = false;
  }
  gameObject->localPosition = p;
}

SpringPanel* SpringPanel::Begin(GameObject* go, Vec3 pos, float strength) {
  if (!go) return nullptr;
  auto* sp = go->GetComponent<SpringPanel>();
  if (!sp) sp = go->AddComponent<SpringPanel>();
  sp->target = pos;
  sp->strength = strength;
  sp->enabled = true;
  return sp;
}

}  // namespace eng
