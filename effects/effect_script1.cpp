/*
 * Flies an object to a board cell or a given point and reports a landing on a cell. setTarget and
 * setTargetPos both set the end and the speed before attack builds the curve from the current
 * position; Update then advances it until moveEnd. The cell and the manager are held as references
 * and looked up again at landing, since either may have changed during the flight.
 */
#include "effects/effect_script1.h"

#include "effects/flight.h"
#include "effects/flight_fields.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& EffectScript1::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<EffectScript1>("EffectScript1")
          .readOnly("myBezier", [](const EffectScript1& e) { return curveJson(e.myBezier); })
          .field("t", &EffectScript1::t)
          .field("addTime", &EffectScript1::addTime)
          .field("lifeTime", &EffectScript1::lifeTime)
          .field("targetPos", &EffectScript1::targetPos)
          .field("start", &EffectScript1::start)
          .field("test", &EffectScript1::test)
          .field("removeBlock", &EffectScript1::removeBlock)
          .field("manager", &EffectScript1::manager)
          .message("attack", &EffectScript1::attack)
          .message("moveEnd", &EffectScript1::moveEnd)
          .message(Msg::remove, &EffectScript1::remove);
  return t;
}
QUARROW_COMPONENT(EffectScript1)

void EffectScript1::setTarget(Block_BG* block, eng::GameObject* delegater) {
  removeBlock = block;
  manager = delegater;
  // Without a block targetPos keeps its earlier value, and the flight still starts.
  if (block) {
    // The cell may sit in another panel than the effect layer: aim at where it is drawn.
    eng::Vec3 at = block->gameObject->worldPosition();
    eng::GameObject* layer = gameObject->parent();
    // localPosition is relative to the parent, so the world position is converted into the
    // parent's space; without a parent it is used as it is.
    targetPos = layer ? layer->InverseTransformPoint(at) : at;
  }
  addTime = flight::addTimeFor(Dist(gameObject->localPosition, targetPos));
  attack();
}

// Leaves removeBlock and manager alone, so a bomb that was never given a manager lands without a
// message.
void EffectScript1::setTargetPos(float x, float y, float z) {
  targetPos = {x, y, z};
  addTime = flight::addTimeFor(Dist(gameObject->localPosition, targetPos));
  attack();
}

void EffectScript1::attack() {
  start = true;
  myBezier = Bezier(gameObject->localPosition, flight::randomInBall(500), {0, 0, 0}, targetPos);
}

float EffectScript1::Dist(const eng::Vec3& a, const eng::Vec3& b) const {
  return flight::dist(a, b);
}

void EffectScript1::Update() {
  // attack sets start and the curve together; the second test keeps an empty optional from being
  // dereferenced if start is set alone.
  if (!start || !myBezier) return;
  eng::keepAwake();
  if (flight::advance(*gameObject, *myBezier, t, addTime, lifeTime, test, start)) moveEnd();
}

void EffectScript1::moveEnd() {
  start = false;
  // The message goes out at the moment of landing, while the bomb itself stays for another 0.3 s.
  // A manager without a boomBlock receiver is accepted.
  if (eng::GameObject* m = manager.get()) {
    // A cell that went away in flight (the board was rebuilt) has nothing left to blow up, and the
    // receiver must never be handed an empty cell.
    if (Block_BG* cell = removeBlock.get())
      m->SendMessage(Notice::boomBlock, eng::Ref<eng::GameObject>(cell->gameObject),
                     eng::SendOptions::DontRequireReceiver);
    else
      eng::Log("boomBlock: the target cell is gone, no landing to report");
  }
  Invoke(Msg::remove, 0.3);
}

void EffectScript1::remove() {
  eng::Destroy(gameObject);
}
