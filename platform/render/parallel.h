#pragma once
// A few long-lived worker threads for drawing pictures side by side. They live for the whole run so
// that each pays once for what a thread sets up on its first text (its own font map).
#include <cstddef>
#include <functional>

namespace render {

// Runs fn(0..n-1) on the workers and this thread; returns when all are done. One call at a time.
void parallelFor(size_t n, const std::function<void(size_t)>& fn);

// Has each worker draw a little text, so that all are ready for a first screen. Blocks until done.
void warmWorkers();

}  // namespace render
