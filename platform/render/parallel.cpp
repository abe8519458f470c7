#include "platform/render/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "art/text_render.h"

namespace render {

namespace {

class Pool {
 public:
  Pool() {
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    // Three helpers draw a new screen as quickly as more do here, and each keeps fonts of its own.
    const size_t n = std::min<size_t>(3, hw > 1 ? hw - 1 : 0);
    for (size_t i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
  }
  ~Pool() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  size_t size() const { return threads_.size(); }

  void run(size_t n, const std::function<void(size_t)>& fn) {
    std::lock_guard one(callMutex_);
    if (threads_.empty() || n <= 1) {
      for (size_t i = 0; i < n; ++i) fn(i);
      return;
    }
    {
      std::lock_guard lock(m_);
      fn_ = &fn;
      n_ = n;
      next_ = 0;
      busy_ = threads_.size();
      ++generation_;
    }
    wake_.notify_all();
    work();
    std::unique_lock lock(m_);
    done_.wait(lock, [this] { return busy_ == 0; });
    fn_ = nullptr;
  }

 private:
  void work() {
    for (size_t i; (i = next_++) < n_;) (*fn_)(i);
  }
  void loop() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(m_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
      }
      work();
      std::lock_guard lock(m_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex m_, callMutex_;
  std::condition_variable wake_, done_;
  const std::function<void(size_t)>* fn_ = nullptr;
  std::atomic<size_t> next_{0};
  size_t n_ = 0, busy_ = 0;
  uint64_t generation_ = 0;
  bool stop_ = false;
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void parallelFor(size_t n, const std::function<void(size_t)>& fn) {
  pool().run(n, fn);
}

void warmWorkers() {
  // One text on each worker and on this thread: every job waits for all of them to have started, so
  // no thread takes two.
  const size_t n = pool().size() + 1;
  std::atomic<size_t> started{0};
  pool().run(n, [&](size_t) {
    ++started;
    while (started.load() < n) std::this_thread::yield();
    art::renderText("Quarrow 0123", 16, 0xFFFFFFFF, true, true);
  });
}

}  // namespace render
