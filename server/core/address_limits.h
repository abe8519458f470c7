#pragma once
// What the peers of one address, and all peers together, may take of the server: connections from
// one address, connections that have not signed in (past the sign-in time the oldest of them makes
// room for a new one), and accounts made and bytes added to the disk per minute. Loopback peers are
// the machine's own programs (the game's own server, its bot, tests) and are counted per address only
// when Limits::limitLoopback says so; the server-wide bounds hold for everyone.
#include <asio/ip/address.hpp>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "server/core/limits.h"

namespace qsrv {

using LimitClock = std::chrono::steady_clock;

// A token bucket that fills at `perMinute` up to `burst`; starts full.
struct MinuteBucket {
  double tokens = -1;
  LimitClock::time_point at{};
  void refill(double perMinute, double burst, LimitClock::time_point now);
  bool full(double burst) const { return tokens < 0 || tokens >= burst; }
};

class AddressLimits {
 public:
  explicit AddressLimits(const Limits& l) : l_(l) {}

  // The key a connection is counted under: its address without the port.
  static std::string keyOf(const asio::ip::address& a) { return a.to_string(); }

  // A new connection from this address, not signed in. Answers empty when it may stay; else why not,
  // after `evict` was offered the oldest connections not signed in past their time (it closes them).
  template <class Evict>
  std::string admit(uint64_t id, const asio::ip::address& a, LimitClock::time_point now, Evict&& evict);
  // The connection signed in (false) or out (true): it leaves or joins those waiting to sign in.
  void setWaiting(uint64_t id, const std::string& key, bool waiting, LimitClock::time_point now);
  void stopWaiting(uint64_t id);
  void closed(uint64_t id, const std::string& key);

  // One account made from this address: false once its minute's worth is used.
  bool takeAccount(const std::string& key, bool limited, LimitClock::time_point now);
  // Bytes added to the disk from this address: false when its minute's worth or the server's is used.
  bool takeBytes(const std::string& key, bool limited, double bytes, LimitClock::time_point now);

  bool limited(const asio::ip::address& a) const { return l_.limitLoopback || !a.is_loopback(); }
  size_t waitingCount() const { return waiting_.size(); }

 private:
  using Line = std::set<std::pair<LimitClock::time_point, uint64_t>>;  // oldest first
  struct Use {
    size_t connections = 0;
    Line waiting;
    MinuteBucket accounts, bytes;
  };
  // The oldest of `line` if it has waited past the sign-in time.
  uint64_t overdue(const Line& line, LimitClock::time_point now) const;
  void forget(const std::string& key, LimitClock::time_point now);

  const Limits& l_;
  std::unordered_map<std::string, Use> use_;
  std::unordered_map<uint64_t, std::pair<LimitClock::time_point, std::string>> since_;  // of those waiting
  Line waiting_;
  MinuteBucket bytes_;
};

template <class Evict>
std::string AddressLimits::admit(uint64_t id, const asio::ip::address& a, LimitClock::time_point now,
                                 Evict&& evict) {
  const std::string key = keyOf(a);
  if (limited(a)) {
    auto it = use_.find(key);
    if (it != use_.end() && it->second.connections >= l_.maxConnectionsPerAddress) {
      uint64_t old = overdue(it->second.waiting, now);
      if (!old) return "too many connections from this address";
      stopWaiting(old);
      evict(old);
    }
  }
  if (waiting_.size() >= l_.maxWaiting) {
    uint64_t old = overdue(waiting_, now);
    if (!old) return "too many connections that have not signed in";
    stopWaiting(old);
    evict(old);
  }
  ++use_[key].connections;
  setWaiting(id, key, true, now);
  return "";
}

}  // namespace qsrv
