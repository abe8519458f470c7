#pragma once
// What one peer may use of the server. Each limit closes only the connection that breaks it.
#include <chrono>
#include <cstddef>

namespace qsrv {

struct Limits {
  size_t maxConnections = 4096;
  // A new connection must say Hello within this time; after that, a connection that sends no
  // whole frame for idleTimeout is closed (clients ping every 15 s).
  std::chrono::milliseconds helloTimeout{10000};
  std::chrono::milliseconds idleTimeout{60000};
  // Token buckets: frames and bytes a connection may send, refilled per second up to the burst.
  double framesPerSecond = 50;
  double frameBurst = 200;
  double bytesPerSecond = 1024 * 1024;
  double byteBurst = 8 * 1024 * 1024;
  // Replies and notices waiting for a peer that does not read.
  size_t maxQueuedWriteBytes = 16 * 1024 * 1024;
  // Wrong tokens and refused account creations before the connection is closed.
  int maxSignInFailures = 5;
  int maxAccountsPerConnection = 3;
};

}  // namespace qsrv
