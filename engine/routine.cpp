/*
 * Decides what runs when a routine waits or ends: a finished child hands control straight to its
 * parent, while timed and conditional waits are queued with the world.
 */
#include "engine/routine.h"

#include "engine/log.h"
#include "engine/world.h"

namespace eng {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (h.promise().continuation) return h.promise().continuation;
  if (h.promise().root) h.promise().root->done = true;
  return std::noop_coroutine();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  World& w = world();
  // At least one microsecond ahead, so the zero from nextFrame() falls due after the current time.
  w.scheduleResume(h.promise().root, h, w.nowMicros() + std::max<int64_t>(micros, 1));
}

void WaitUntilAwaiter::await_suspend(Routine::Handle h) {
  world().scheduleCheck(h.promise().root, h, pred);
}

WaitAwaiter wait(double seconds) {
  return WaitAwaiter{secondsToMicros(seconds)};
}
WaitAwaiter nextFrame() {
  return WaitAwaiter{0};
}
WaitUntilAwaiter waitUntil(std::function<bool()> pred) {
  return WaitUntilAwaiter{std::move(pred)};
}

}  // namespace eng
