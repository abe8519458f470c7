/*
 * Hands delayed calls and routines to the world, which keeps them. Passing this ties them to the
 * component, so that they can be cancelled or stopped per owner; a world must exist for each call.
 */
#include "engine/component.h"

#include "engine/world.h"

namespace eng {

void Component::Invoke(const std::string& method, double delaySeconds) {
  world().invoke(this, method, delaySeconds);
}
void Component::CancelInvoke(const std::string& method) {
  world().cancelInvoke(this, &method);
}
void Component::CancelInvoke() {
  world().cancelInvoke(this, nullptr);
}
bool Component::IsInvoking(const std::string& method) const {
  return world().isInvoking(this, method);
}
RoutineId Component::StartCoroutine(Routine r) {
  return world().startRoutine(this, std::move(r));
}
void Component::StopCoroutine(RoutineId id) {
  world().stopRoutine(id);
}
void Component::StopAllCoroutines() {
  world().stopRoutinesOf(this);
}

}  // namespace eng
