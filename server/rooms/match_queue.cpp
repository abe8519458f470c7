#include "server/rooms/match_queue.h"

#include <algorithm>

#include "server/games/glicko2.h"

namespace qsrv {

MatchQueue::Line::iterator MatchQueue::firstOther(Line& line, Line::iterator from, int64_t account) {
  while (from != line.end() && from->account == account) ++from;
  return from;
}

MatchQueue::Line::iterator MatchQueue::firstFit(Line& line, Line::iterator from, const Entry& e,
                                                Clock::time_point now) {
  for (int looked = 0; from != line.end() && looked < kLook; ++from, ++looked) {
    if (from->account == e.account || from->id == e.id) continue;
    auto earlier = std::min(from->since, e.since);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - earlier).count();
    if (ratingsFit(from->rating, e.rating, waited)) return from;
  }
  return line.end();
}

// Takes both out of their lines (either may be a bot): the one waiting longer first.
MatchQueue::Pair MatchQueue::take(Lines& lines, Line::iterator a, Line::iterator b) {
  if (b->since < a->since) std::swap(a, b);
  Pair p{a->id, b->id};
  for (Line::iterator it : {a, b}) {
    where_.erase(it->id);
    (it->bot ? lines.bots : lines.people).erase(it);
  }
  return p;
}

// Swept while a bot waits with someone else; forgotten once nobody waits.
void MatchQueue::tidy(uint32_t variant) {
  auto it = variants_.find(variant);
  if (it == variants_.end()) return;
  const Lines& l = it->second;
  if (!l.bots.empty() && l.bots.size() + l.people.size() >= 2)
    withBots_.insert(variant);
  else
    withBots_.erase(variant);
  if (l.people.size() >= 2)
    withPeople_.insert(variant);
  else
    withPeople_.erase(variant);
  if (l.bots.empty() && l.people.empty()) variants_.erase(it);
}

std::optional<MatchQueue::Pair> MatchQueue::join(const Entry& e) {
  Lines& lines = variants_[e.variant];
  Line& own = e.bot ? lines.bots : lines.people;
  own.push_back(e);
  auto self = std::prev(own.end());
  where_[e.id] = self;
  if (!e.bot) {
    // The newcomer's own account is skipped, the newcomer with it.
    auto other = firstFit(lines.people, lines.people.begin(), e, e.since);
    if (other != lines.people.end()) return take(lines, other, self);
  } else {
    // A person who has waited for another person long enough, else a bot who has.
    auto person = firstOther(lines.people, lines.people.begin(), e.account);
    if (person != lines.people.end() && waited(*person, e.since)) return take(lines, person, self);
    auto bot = firstOther(lines.bots, lines.bots.begin(), e.account);
    if (bot != lines.bots.end() && waited(*bot, e.since)) return take(lines, bot, self);
  }
  tidy(e.variant);
  return std::nullopt;
}

void MatchQueue::leave(uint64_t id) {
  auto it = where_.find(id);
  if (it == where_.end()) return;
  Line::iterator e = it->second;
  uint32_t variant = e->variant;
  Lines& lines = variants_[variant];
  (e->bot ? lines.bots : lines.people).erase(e);
  where_.erase(it);
  tidy(variant);
}

std::vector<MatchQueue::Pair> MatchQueue::sweep(Clock::time_point now) {
  std::vector<Pair> out;
  std::set<uint32_t> due = withBots_;
  due.insert(withPeople_.begin(), withPeople_.end());
  for (uint32_t variant : due) {
    Lines& lines = variants_[variant];
    for (bool paired = true; paired;) {
      paired = false;
      // Two people the wait has brought within each other's window, the one waiting longest first.
      int looked = 0;
      for (auto p = lines.people.begin(); p != lines.people.end() && looked < kLook; ++p, ++looked) {
        auto q = firstFit(lines.people, std::next(p), *p, now);
        if (q != lines.people.end()) {
          out.push_back(take(lines, p, q));
          paired = true;
          break;
        }
      }
      if (paired) continue;
      // The people who have waited longest, each with the oldest bot of another account.
      for (auto p = lines.people.begin(); p != lines.people.end() && waited(*p, now); ++p) {
        auto bot = firstOther(lines.bots, lines.bots.begin(), p->account);
        if (bot != lines.bots.end()) {
          out.push_back(take(lines, p, bot));
          paired = true;
          break;
        }
      }
      if (paired || lines.bots.size() < 2 || !waited(lines.bots.front(), now)) continue;
      auto second = firstOther(lines.bots, std::next(lines.bots.begin()), lines.bots.front().account);
      if (second != lines.bots.end()) {
        out.push_back(take(lines, lines.bots.begin(), second));
        paired = true;
      }
    }
    tidy(variant);
  }
  return out;
}

}  // namespace qsrv
