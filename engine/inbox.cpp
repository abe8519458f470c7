/*
 * Passes calls from other threads to the main one. One mutex guards the queue, the waker and the
 * count of outstanding answers; neither the posted calls nor the waker run while it is held.
 */
#include "engine/inbox.h"

#include <chrono>

#include "engine/world.h"

namespace eng {

void Inbox::post(std::function<void()> f) {
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> g(m_);
    calls_.push_back(std::move(f));
    wake = waker_;
  }
  // Runs a copy after unlocking, so the waker may itself use the inbox without a deadlock.
  if (wake) wake();
}

void Inbox::setWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> g(m_);
  waker_ = std::move(waker);
}

bool Inbox::pending() const {
  std::lock_guard<std::mutex> g(m_);
  return !calls_.empty();
}

void Inbox::begin() {
  std::lock_guard<std::mutex> g(m_);
  ++outstanding_;
}

void Inbox::end() {
  {
    std::lock_guard<std::mutex> g(m_);
    if (outstanding_ > 0) --outstanding_;
  }
  settled_.notify_all();
}

int Inbox::outstanding() const {
  std::lock_guard<std::mutex> g(m_);
  return outstanding_;
}

void Inbox::deliver() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> g(m_);
    // A call that posts again fills the emptied queue, not the list being run.
    now.swap(calls_);
  }
  for (auto& f : now) {
    if (hasWorld())
      world().guarded("an answer from another thread", f);
    else
      f();
  }
}

bool Inbox::waitSettled(double seconds) {
  std::unique_lock<std::mutex> g(m_);
  return settled_.wait_for(g, std::chrono::duration<double>(seconds), [&] { return outstanding_ == 0; });
}

}  // namespace eng
