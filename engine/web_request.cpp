/*
 * Runs each GET on its own thread and hands the answers over on the main thread. get lists a task
 * and starts its worker, finish stores the answer and marks the task finished, and deliver takes
 * finished tasks off the list, joins their threads and sets `delivered`, which a waiting
 * WebAwaiter checks for. The mutex guards the list and the step to finished, and no thread is
 * joined while it is held.
 */
#include "engine/web_request.h"

#include <algorithm>
#include <chrono>

#include "engine/world.h"

namespace eng {

bool isWebUrl(const std::string& url) {
  size_t start;
  if (url.rfind("http://", 0) == 0)
    start = 7;
  else if (url.rfind("https://", 0) == 0)
    start = 8;
  else
    return false;
  if (url.size() > 2048) return false;
  // Leaves only printable ASCII without blanks; the cast makes bytes from 0x80 up compare as
  // large, not negative.
  for (char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || static_cast<unsigned char>(ch) >= 0x7f) return false;
  size_t hostEnd = url.find_first_of("/?#", start);
  return (hostEnd == std::string::npos ? url.size() : hostEnd) > start;
}

WebRequests::~WebRequests() {
  std::vector<std::shared_ptr<WebTask>> tasks;
  {
    std::lock_guard<std::mutex> lock(m_);
    // Taken out under the lock but joined without it: a worker needs the same lock in finish, so
    // joining while holding it would deadlock.
    tasks.swap(tasks_);
  }
  // All are told to stop before the first join, so they wind down together and not one after
  // another.
  for (auto& t : tasks) t->cancel = true;
  for (auto& t : tasks)
    if (t->worker.joinable()) t->worker.join();
}

void WebRequests::finish(WebTask& t, WebAnswer a) {
  std::lock_guard<std::mutex> lock(m_);
  t.answer = std::move(a);
  t.finished = true;
  answered_.notify_all();
}

std::shared_ptr<WebTask> WebRequests::get(WebTransport* transport, const std::string& url,
                                          const WebLimits& limits) {
  auto t = std::make_shared<WebTask>();
  t->url = url;
  t->limits = limits;
  std::string refusal;
  if (!isWebUrl(url))
    refusal = "not an http or https address";
  else if (!transport)
    refusal = "this build has no network";
  else if (inFlight() >= kMaxInFlight)
    refusal = "too many requests at once";
  {
    // inFlight takes this non-recursive mutex itself, so it has to be called before this point.
    // Count and push are separate steps, so the limit is exact only while a single thread calls
    // get.
    std::lock_guard<std::mutex> lock(m_);
    tasks_.push_back(t);
  }
  // A refused task is listed as well and finished without a thread, so deliver treats it like any
  // other.
  if (!refusal.empty()) {
    finish(*t, WebAnswer{false, 0, {}, refusal});
    return t;
  }
  // The raw pointer stays valid because the list keeps the task until its worker is joined. A
  // shared_ptr in the worker could become the last owner and destroy its own still joinable
  // std::thread, which ends the program.
  WebTask* raw = t.get();
  t->worker = std::thread([this, transport, raw] {
    WebAnswer a = transport->fetch(raw->url, raw->limits, raw->cancel);
    finish(*raw, std::move(a));
  });
  return t;
}

void WebRequests::deliver() {
  std::vector<std::shared_ptr<WebTask>> done;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (tasks_.empty()) return;
    // Finished tasks move to the back with their order kept, so answers are delivered in the order
    // the requests were made.
    auto mid = std::stable_partition(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->finished; });
    done.assign(std::make_move_iterator(mid), std::make_move_iterator(tasks_.end()));
    tasks_.erase(mid, tasks_.end());
  }
  for (auto& t : done) {
    if (t->worker.joinable()) t->worker.join();
    t->delivered = true;
  }
}

bool WebRequests::waitAnswered(double seconds) {
  std::unique_lock<std::mutex> lock(m_);
  // An empty list counts as answered and returns true at once.
  return answered_.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
    return std::all_of(tasks_.begin(), tasks_.end(), [](auto& t) { return t->finished.load(); });
  });
}

size_t WebRequests::inFlight() const {
  std::lock_guard<std::mutex> lock(m_);
  return static_cast<size_t>(
      std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->finished; }));
}

WebAwaiter::~WebAwaiter() {
  // A moved-from awaiter has a null task, and a delivered one has nothing left to cancel.
  if (task && !task->delivered) task->cancel = true;
}

void WebAwaiter::await_suspend(Routine::Handle h) {
  // The check holds its own reference to the task, so it does not depend on the awaiter's
  // lifetime.
  world().scheduleCheck(h.promise().root, h, [t = task] { return t->delivered; });
}

WebAwaiter webGet(const std::string& url, const WebLimits& limits) {
  World& w = world();
  return WebAwaiter(w.web.get(w.webTransport.get(), url, limits));
}

}  // namespace eng
