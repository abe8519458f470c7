#pragma once
// The shared quick-match queue in Redis: per variant a sorted set of people and one of bots by the
// time they joined, pairing in Lua so that two nodes never take the same entry; seats per account
// as a sorted set of expiry times; node presence as keys with a short expiry.
#include "server/store/match_store.h"

namespace qsrv {

class RedisConnection;

class RedisMatch : public MatchStore {
 public:
  explicit RedisMatch(RedisConnection& c) : c_(c) {}
  Joined join(const QueueEntry& e, const std::string& seat, const MatchRules& rules) override;
  void leave(const QueueEntry& e) override;
  std::vector<MatchPair> sweep(const MatchRules& rules) override;
  void releaseSeat(const SeatRef& s) override;
  void moveSeat(const SeatRef& from, const std::string& toMember, const MatchRules& rules) override;
  Beat beat(const std::string& node, const std::vector<SeatRef>& seats,
            const std::vector<std::string>& watched, const MatchRules& rules) override;
  void send(const std::string& node, const std::string& message) override;
  void goodbye(const std::string& node) override;

 private:
  RedisConnection& c_;
};

}  // namespace qsrv
