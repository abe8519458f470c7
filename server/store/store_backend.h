#pragma once
// Where store calls run. The embedded store answers in microseconds, so its calls run at once on the
// server's thread. A networked store would block that thread for a round trip: its calls run on a
// bounded pool of worker threads, each with its own connections, and complete on the server's thread.
#include <asio.hpp>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store/stores.h"

namespace qsrv {

// A set of stores with the connections behind them, used by one thread.
class StoreSet {
 public:
  virtual ~StoreSet() = default;
  virtual Stores& stores() = 0;
};

using StoreJob = std::function<void(Stores&)>;
// Called on the server's thread: error is null when the job returned, else why it threw.
using StoreDone = std::function<void(const std::string* error)>;

class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  virtual void run(StoreJob job, StoreDone done) = 0;
  // Lets the calls in flight finish (their completions are dropped); no new call starts.
  virtual void stop() {}
  // Calls waiting for a worker and calls being run.
  virtual size_t inFlight() const { return 0; }
};

// Runs each call at once, on the caller's thread.
class InlineBackend : public StoreBackend {
 public:
  explicit InlineBackend(std::unique_ptr<StoreSet> set) : set_(std::move(set)) {}
  void run(StoreJob job, StoreDone done) override;
  StoreSet& set() { return *set_; }

 private:
  std::unique_ptr<StoreSet> set_;
};

// Runs calls on `threads` workers; each connects its own StoreSet on first use and again after a
// failure, waiting longer after each failed attempt (50 ms doubling to 2 s). Meanwhile, and when more
// than `maxQueued` calls wait, a call fails at once: never a false yes, never an unbounded queue.
class PoolBackend : public StoreBackend {
 public:
  using Connect = std::function<std::unique_ptr<StoreSet>()>;
  PoolBackend(asio::io_context& io, size_t threads, size_t maxQueued, Connect connect);
  ~PoolBackend() override;
  void run(StoreJob job, StoreDone done) override;
  void stop() override;
  size_t inFlight() const override;

 private:
  struct Task {
    StoreJob job;
    StoreDone done;
  };
  void work();

  asio::io_context& io_;
  size_t maxQueued_;
  Connect connect_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  // Set on the server's thread when stop() is called; completions posted after it are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qsrv
