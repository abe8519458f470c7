#pragma once
// The quick-match queue: the players waiting for an opponent, in one line of people and one of bots
// per variant, oldest first. A person is paired as they join with the oldest waiting person of another
// account; a bot only with someone who has waited `botWait` for a person (two bots: once the earlier
// has waited that long), which the sweep finds. Joining and leaving take a few steps whatever the
// queue holds (the entries of one account, at most its seats, are all that is ever skipped), and the
// sweep looks only at the variants where a bot waits.
#include <chrono>
#include <cstdint>
#include <list>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qsrv {

class MatchQueue {
 public:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    uint64_t id = 0;  // the caller's, unique among those waiting
    int64_t account = 0;
    uint32_t variant = 0;
    bool bot = false;
    Clock::time_point since{};
  };
  // Two ids to put in a room: the one who has waited longer first.
  using Pair = std::pair<uint64_t, uint64_t>;

  explicit MatchQueue(std::chrono::milliseconds botWait) : botWait_(botWait) {}

  // Pairs the newcomer at once when it can (it is then not queued); otherwise it waits.
  std::optional<Pair> join(const Entry& e);
  void leave(uint64_t id);
  bool contains(uint64_t id) const { return where_.count(id) != 0; }
  size_t size() const { return where_.size(); }
  // The pairs the passing time has made possible (bots), in the order they were found.
  std::vector<Pair> sweep(Clock::time_point now);

 private:
  using Line = std::list<Entry>;
  struct Lines {
    Line people, bots;
  };
  bool waited(const Entry& e, Clock::time_point now) const { return now - e.since >= botWait_; }
  // The first entry of the line from `from` on whose account is not `account`.
  static Line::iterator firstOther(Line& line, Line::iterator from, int64_t account);
  Pair take(Lines& lines, Line::iterator a, Line::iterator b);
  void tidy(uint32_t variant);

  std::chrono::milliseconds botWait_;
  std::unordered_map<uint32_t, Lines> variants_;
  std::unordered_map<uint64_t, Line::iterator> where_;
  std::set<uint32_t> withBots_;
};

}  // namespace qsrv
