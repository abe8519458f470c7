#include "server/store/store_backend.h"

#include <chrono>

#include "server/store/database.h"

namespace qsrv {

void InlineBackend::run(StoreJob job, StoreDone done) {
  std::string error;
  try {
    job(set_->stores());
  } catch (const std::exception& e) {
    error = e.what();
    if (error.empty()) error = "failed";
  }
  done(error.empty() ? nullptr : &error);
}

PoolBackend::PoolBackend(asio::io_context& io, size_t threads, size_t maxQueued, Connect connect)
    : io_(io), maxQueued_(maxQueued), connect_(std::move(connect)) {
  for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

PoolBackend::~PoolBackend() {
  stop();
}

void PoolBackend::run(StoreJob job, StoreDone done) {
  {
    std::lock_guard lock(mu_);
    if (!stopping_ && queue_.size() < maxQueued_) {
      queue_.push_back({std::move(job), std::move(done)});
      wake_.notify_one();
      return;
    }
  }
  std::string why = "too many store calls waiting";
  done(&why);
}

size_t PoolBackend::inFlight() const {
  std::lock_guard lock(mu_);
  return queue_.size() + running_;
}

void PoolBackend::stop() {
  *alive_ = false;
  {
    std::lock_guard lock(mu_);
    if (stopping_ && workers_.empty()) return;
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
}

void PoolBackend::work() {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<StoreSet> set;
  Clock::time_point retryAt{};
  std::chrono::milliseconds backoff{50};
  for (;;) {
    Task t;
    {
      std::unique_lock lock(mu_);
      // Calls already queued when the server stops still run: they may be writes it has accepted.
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      t = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    std::string error;
    // A connection that served earlier calls may have died since (its server restarted): that call
    // gets one more try on a fresh connection. A fresh connection that fails is a store that is down.
    for (int attempt = 0; attempt < 2; ++attempt) {
      bool fresh = !set;
      error.clear();
      try {
        if (!set) {
          if (Clock::now() < retryAt) throw std::runtime_error("the store is not reachable");
          try {
            set = connect_();
            backoff = std::chrono::milliseconds(50);
          } catch (...) {
            retryAt = Clock::now() + backoff;
            backoff = std::min(backoff * 2, std::chrono::milliseconds(2000));
            throw;
          }
        }
        t.job(set->stores());
        break;
      } catch (const StoreLost& e) {
        error = e.what();
        set.reset();
        if (fresh) break;
      } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "failed";
        // A failed call may have left its connection in a broken state: the next starts afresh.
        set.reset();
        break;
      }
    }
    {
      std::lock_guard lock(mu_);
      --running_;
    }
    asio::post(io_, [alive = alive_, done = std::move(t.done), error]() {
      if (*alive) done(error.empty() ? nullptr : &error);
    });
  }
}

}  // namespace qsrv
