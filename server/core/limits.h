#pragma once
// What one peer, one address and all peers together may use of the server. A limit of one connection
// closes only the connection that breaks it.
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

  // What all connections together may hold in their input and output buffers. A frame up to smallFrame
  // is always read; a larger one only once the budget has room for all of it, and then it must arrive
  // within frameTime. A reply larger than smallFrame that does not fit is refused Busy; a connection
  // with more than smallFrame of answers waiting when the budget is spent is closed.
  size_t memoryBudget = 256 * 1024 * 1024;
  size_t smallFrame = 64 * 1024;
  std::chrono::milliseconds frameTime{30000};

  // Per address (see AddressLimits): connections at once, accounts made a minute (with bursts), bytes
  // its accounts may add to the disk a minute. Loopback counts only with limitLoopback.
  size_t maxConnectionsPerAddress = 32;
  double accountsPerMinute = 5;
  double accountBurst = 10;
  double bytesPerMinutePerAddress = 16 * 1024 * 1024;
  bool limitLoopback = false;
  // Server-wide: connections that have not signed in (one waiting longer than signInTimeout makes room
  // for a new one), and bytes all accounts may add to the disk a minute.
  size_t maxWaiting = 1024;
  std::chrono::milliseconds signInTimeout{10000};
  double bytesPerMinute = 256 * 1024 * 1024;
  // Wrong tokens and refused account creations before the connection is closed.
  int maxSignInFailures = 5;
  int maxAccountsPerConnection = 3;
};

}  // namespace qsrv
