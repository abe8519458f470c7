/*
 * Flies an object to a fixed point as soon as it starts. setTarget fixes the end and the speed,
 * attack builds the curve from the current position, and Update moves along it until the flight
 * reports its end. moveEnd then stops the updates, and remove destroys the object 0.3 s later.
 */
#include "effects/effect_script.h"

#include "effects/flight.h"
#include "effects/flight_fields.h"
#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& EffectScript::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<EffectScript>("EffectScript")
          .readOnly("myBezier", [](const EffectScript& e) { return curveJson(e.myBezier); })
          .field("t", &EffectScript::t)
          .field("addTime", &EffectScript::addTime)
          .field("lifeTime", &EffectScript::lifeTime)
          .field("targetPos", &EffectScript::targetPos)
          .field("start", &EffectScript::start)
          .field("test", &EffectScript::test)
          .message("setTarget", &EffectScript::setTarget)
          .message("attack", &EffectScript::attack)
          .message("moveEnd", &EffectScript::moveEnd)
          .message(Msg::remove, &EffectScript::remove);
  return t;
}
QUARROW_COMPONENT(EffectScript)

void EffectScript::setTarget() {
  targetPos = {249, -200, 0};
  // A distance of 500 gives 0.016 a frame, which Update raises to 0.0192.
  addTime = flight::addTimeFor(Dist(gameObject->localPosition, targetPos));
  attack();
}

void EffectScript::attack() {
  start = true;
  // The end handle is zero relative to targetPos, so only the random handle at the start bends the
  // path.
  myBezier = Bezier(gameObject->localPosition, flight::randomInBall(500), {0, 0, 0}, targetPos);
}

float EffectScript::Dist(const eng::Vec3& a, const eng::Vec3& b) const {
  return flight::dist(a, b);
}

void EffectScript::Update() {
  if (!start || !myBezier) return;
  eng::keepAwake();
  // The token flies a little faster than the bomb.
  if (flight::advance(*gameObject, *myBezier, t, addTime * 1.2f, lifeTime, test, start)) moveEnd();
}

void EffectScript::moveEnd() {
  // Clearing start makes wantsUpdate false, so the landing is not run again during the 0.3 s wait.
  start = false;
  Invoke(Msg::remove, 0.3);
}

void EffectScript::remove() {
  eng::Destroy(gameObject);
}
