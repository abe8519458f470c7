#pragma once
// Runs fn(0..n-1) on a few threads at once; returns when all are done.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace render {

template <class Fn>
void parallelFor(size_t n, Fn&& fn, size_t maxThreads = 8) {
  size_t threads =
      std::min({n, maxThreads, static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency()))});
  if (threads <= 1) {
    for (size_t i = 0; i < n; ++i) fn(i);
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < n;) fn(i);
  };
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

}  // namespace render
