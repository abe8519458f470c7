#pragma once
// The quick-match queue: the players waiting for an opponent, in one line of people and one of bots
// per variant, oldest first. A person is paired as they join with the oldest waiting person of another
// account; a bot only with someone who has waited `botWait` for a person (two bots: once the earlier
// has waited that long), which the sweep finds. Joining and leaving take a few steps whatever the
// queue holds (the entries of one account, at most its seats, are all that is ever skipped), and the
// sweep looks only at the variants where a bot or two people wait.
// People are paired only when their battle ratings are near, within a window that widens with the
// earlier one's wait (ratingWindow): the newcomer takes the oldest who fits, and the sweep pairs those
// the widened window lets meet. A bot's rating does not matter: it only ever fills a wait. Only the
// first kLook people of a line are looked at, which bounds a join and a sweep; the oldest pair first.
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
    double rating = 1500;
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
  static constexpr int kLook = 64;
  using Line = std::list<Entry>;
  struct Lines {
    Line people, bots;
  };
  bool waited(const Entry& e, Clock::time_point now) const { return now - e.since >= botWait_; }
  // The first entry of the line from `from` on whose account is not `account`.
  static Line::iterator firstOther(Line& line, Line::iterator from, int64_t account);
  // The oldest person of another account than `e`'s whose rating fits it at `now`, among the first
  // kLook from `from`.
  static Line::iterator firstFit(Line& line, Line::iterator from, const Entry& e, Clock::time_point now);
  Pair take(Lines& lines, Line::iterator a, Line::iterator b);
  void tidy(uint32_t variant);

  std::chrono::milliseconds botWait_;
  std::unordered_map<uint32_t, Lines> variants_;
  std::unordered_map<uint64_t, Line::iterator> where_;
  std::set<uint32_t> withBots_;
  std::set<uint32_t> withPeople_;  // two people or more wait
};

}  // namespace qsrv
