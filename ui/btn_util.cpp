/*
 * Keeps at most one press pending: BtnClick stops the coroutine held in c before starting another.
 */
#include "ui/btn_util.h"

#include "engine/type_builder.h"

const eng::TypeInfo& BtnUtil::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<BtnUtil>("BtnUtil").readOnly(
      "c", [](const BtnUtil& b) { return static_cast<bool>(b.c); });
  return t;
}
QUARROW_COMPONENT(BtnUtil)

void BtnUtil::BtnClick(std::string name, eng::GameObject* target) {
  if (c) {
    StopCoroutine(c);
    c = {};
  }
  c = StartCoroutine(BtnClickEvent(std::move(name), eng::Ref<eng::GameObject>(target)));
}

eng::Routine BtnUtil::BtnClickEvent(std::string name, eng::Ref<eng::GameObject> target) {
  co_await eng::wait(0.2);
  // Cleared before sending, so a handler that calls BtnClick again does not stop this coroutine
  // while it runs.
  c = {};
  if (target) target->SendMessage(name);
}
