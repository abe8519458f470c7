#pragma once
// Web requests for text: each GET runs on a worker thread; its answer reaches the game on the main
// thread, at the start of the first frame after it came, so a routine that waits for it
// (`WebAnswer a = co_await webGet(url, limits)`) never holds up a frame and always goes on at a frame
// boundary. The machine's side (the transport) is swappable; without one every request fails.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/routine.h"

namespace eng {

struct WebLimits {
  double timeoutSeconds = 10;    // the whole request, connection included
  size_t maxBytes = 256 * 1024;  // a longer body is a failure, not a truncated text
  int maxRedirects = 3;
  // When not empty, the address's host must be one of these (no redirects are followed then).
  std::vector<std::string> onlyHosts;
  // False: a connection that reaches a loopback or private address is refused.
  bool privateAddresses = true;

  static WebLimits of(double seconds, size_t bytes, int redirects) {
    WebLimits l;
    l.timeoutSeconds = seconds;
    l.maxBytes = bytes;
    l.maxRedirects = redirects;
    return l;
  }
};

struct WebAnswer {
  bool ok = false;
  long status = 0;    // the HTTP status, 0 when no answer came
  std::string text;   // the body, when ok
  std::string error;  // why not, when not ok
};

// Runs one GET to its end on the calling thread (a worker). Only http and https; `cancel` asks it to
// stop early.
class WebTransport {
 public:
  virtual ~WebTransport() = default;
  virtual WebAnswer fetch(const std::string& url, const WebLimits& limits,
                          const std::atomic<bool>& cancel) = 0;
};

// "http://host…" or "https://host…" of printable characters without blanks; anything else is refused
// before a request starts.
bool isWebUrl(const std::string& url);

struct WebTask {
  std::string url;
  WebLimits limits;
  WebAnswer answer;  // written by the worker before `finished`
  std::atomic<bool> finished{false};
  std::atomic<bool> cancel{false};
  bool delivered = false;  // main thread only: the game may read `answer`
  std::thread worker;
};

// The world's requests in flight.
class WebRequests {
 public:
  WebRequests() = default;
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;
  // Asks the workers to stop and waits for them.
  ~WebRequests();

  // Starts a GET with `transport` (none: it fails). Refusals are answered like any other failure, at
  // the next frame.
  std::shared_ptr<WebTask> get(WebTransport* transport, const std::string& url, const WebLimits& limits);
  // Main thread, once a frame: hands over every answer that came.
  void deliver();
  // Blocks until every request started has its answer (not yet delivered), at most `seconds` of real
  // time; false if some are still out. For the harness, which keeps runs repeatable by waiting here.
  bool waitAnswered(double seconds);
  size_t inFlight() const;

  static constexpr size_t kMaxInFlight = 8;

 private:
  void finish(WebTask& t, WebAnswer a);
  std::vector<std::shared_ptr<WebTask>> tasks_;
  mutable std::mutex m_;
  std::condition_variable answered_;
};

// `co_await webGet(url, limits)` in a routine of the current world. Stopping the routine cancels the
// request.
struct WebAwaiter {
  std::shared_ptr<WebTask> task;
  WebAwaiter(std::shared_ptr<WebTask> t) : task(std::move(t)) {}
  WebAwaiter(WebAwaiter&&) = default;
  ~WebAwaiter();
  bool await_ready() const noexcept { return task->delivered; }
  void await_suspend(Routine::Handle h);
  WebAnswer await_resume() { return std::move(task->answer); }
};
WebAwaiter webGet(const std::string& url, const WebLimits& limits);

}  // namespace eng
