/*
 * Tracks which connections still wait to sign in and what each address and the whole server have
 * spent. A waiting connection is recorded in three places, since_ by id and two sets ordered by
 * time, one for the server and one for its address, and setWaiting and stopWaiting change all
 * three together. Buckets are refilled from the time passed in whenever they are used, so no timer
 * runs.
 */
#include "server/core/address_limits.h"

#include <algorithm>

namespace qsrv {

void MinuteBucket::refill(double perMinute, double burst, LimitClock::time_point now) {
  // Negative tokens mark a bucket not used yet, which starts with the whole burst.
  if (tokens < 0) {
    tokens = burst;
  } else {
    // At 5 a minute with a burst of 10, 4 tokens become 6.5 after 30 seconds and stop at 10 after
    // 72.
    double minutes = std::chrono::duration<double>(now - at).count() / 60;
    tokens = std::min(burst, tokens + minutes * perMinute);
  }
  at = now;
}

namespace {

bool take(MinuteBucket& b, double n, double perMinute, double burst, LimitClock::time_point now) {
  b.refill(perMinute, burst, now);
  if (b.tokens < n) return false;
  b.tokens -= n;
  return true;
}

}  // namespace

uint64_t AddressLimits::overdue(const Line& line, LimitClock::time_point now) const {
  // 0 stands for nobody, which admit takes as no room to be made.
  if (line.empty() || now - line.begin()->first < l_.signInTimeout) return 0;
  return line.begin()->second;
}

void AddressLimits::setWaiting(uint64_t id, const std::string& key, bool waiting,
                               LimitClock::time_point now) {
  if (!waiting) return stopWaiting(id);
  // A repeated call keeps the first time, so a connection cannot move back in the line.
  if (since_.count(id)) return;
  since_[id] = {now, key};
  waiting_.insert({now, id});
  use_[key].waiting.insert({now, id});
}

void AddressLimits::stopWaiting(uint64_t id) {
  auto it = since_.find(id);
  if (it == since_.end()) return;
  // Copied out first, because the erase destroys the entry that holds the key.
  auto [when, key] = it->second;
  since_.erase(it);
  waiting_.erase({when, id});
  if (auto u = use_.find(key); u != use_.end()) u->second.waiting.erase({when, id});
}

void AddressLimits::closed(uint64_t id, const std::string& key) {
  stopWaiting(id);
  auto it = use_.find(key);
  if (it == use_.end()) return;
  if (it->second.connections > 0) --it->second.connections;
  forget(key, LimitClock::now());
}

// An address with no connection is kept while its buckets still remember what it spent.
void AddressLimits::forget(const std::string& key, LimitClock::time_point now) {
  auto it = use_.find(key);
  if (it == use_.end() || it->second.connections > 0) return;
  Use& u = it->second;
  u.accounts.refill(l_.accountsPerMinute, l_.accountBurst, now);
  u.bytes.refill(l_.bytesPerMinutePerAddress, l_.bytesPerMinutePerAddress, now);
  if (u.accounts.full(l_.accountBurst) && u.bytes.full(l_.bytesPerMinutePerAddress)) use_.erase(it);
}

bool AddressLimits::takeAccount(const std::string& key, bool limited, LimitClock::time_point now) {
  return !limited || take(use_[key].accounts, 1, l_.accountsPerMinute, l_.accountBurst, now);
}

bool AddressLimits::takeBytes(const std::string& key, bool limited, double bytes,
                              LimitClock::time_point now) {
  if (bytes <= 0) return true;
  MinuteBucket* own = limited ? &use_[key].bytes : nullptr;
  if (own) {
    // The address is only checked here and charged after the server-wide bucket agrees, so a
    // refusal by either costs neither any tokens.
    own->refill(l_.bytesPerMinutePerAddress, l_.bytesPerMinutePerAddress, now);
    if (own->tokens < bytes) return false;
  }
  if (!take(bytes_, bytes, l_.bytesPerMinute, l_.bytesPerMinute, now)) return false;
  if (own) own->tokens -= bytes;
  return true;
}

}  // namespace qsrv
