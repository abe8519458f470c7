/*
 * Tries each lock the first search reaches on its own copy of the board, values the result and
 * picks the highest total. With depth 2 and a known next piece, the leading candidates are valued
 * again by the best lock that piece can make on top. Two searches are kept so that exploring the
 * next piece leaves the first one's paths intact for the final route.
 */
#include "bots/planner.h"

#include <algorithm>
#include <numeric>

namespace bots {

Plan Planner::choose(const Board& b, const Piece& cur, std::optional<NextPiece> next, const Goals& goals,
                     int score, Rules rules, const Strength& s, const Weights& w) {
  Plan plan;
  first_.run(b, cur);
  candidates_.clear();
  for (const Piece& p : first_.locks()) {
    Candidate c{p, b, goals, score};
    LockResult r = lock(c.after, p, rules, &c.goals, &c.score);
    c.won = r.won;
    c.lock = lockValue(p, r, goals, c.after, w);
    c.total = c.lock + (c.won ? 0 : boardValue(c.after, c.goals, w));
    // A lock that blocks the next spawn counts as lost whatever it earned, which also keeps it out
    // of the second search below.
    if (!c.won && next && spawnBlocked(c.after, next->kind, next->rot)) c.total = w.lost;
    candidates_.push_back(c);
  }
  if (candidates_.empty()) return plan;
  std::vector<size_t> order(candidates_.size());
  std::iota(order.begin(), order.end(), 0);
  // Best first; equal values keep the order the search found them in.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t c) { return candidates_[a].total > candidates_[c].total; });
  size_t best = order.front();
  if (s.depth >= 2 && next) {
    double bestTotal = -1e300;
    size_t n = std::min(order.size(), static_cast<size_t>(std::max(1, s.beam)));
    for (size_t k = 0; k < n; ++k) {
      Candidate& c = candidates_[order[k]];
      double total = c.total;
      if (!c.won && total > w.lost) {
        second_.run(c.after, spawnOf(next->kind, next->rot));
        double best2 = w.lost;
        for (const Piece& q : second_.locks()) {
          Board a2 = c.after;
          Goals g2 = c.goals;
          int s2 = c.score;
          LockResult r2 = lock(a2, q, rules, &g2, &s2);
          double v = lockValue(q, r2, c.goals, a2, w) + (r2.won ? 0 : boardValue(a2, g2, w));
          best2 = std::max(best2, v);
        }
        // The first lock's board value is replaced, not added to: with c.lock 5 and best2 12 the
        // total is 17, whatever c.total was.
        total = c.lock + best2;
      }
      if (total > bestTotal) {
        bestTotal = total;
        best = order[k];
      }
    }
    candidates_[best].total = bestTotal;
  }
  plan.found = true;
  plan.target = candidates_[best].at;
  plan.moves = first_.pathTo(plan.target);
  plan.value = candidates_[best].total;
  return plan;
}

std::vector<Move> Planner::wayTo(const Board& b, const Piece& from, const Piece& target) {
  first_.run(b, from);
  return first_.pathTo(target);
}

}  // namespace bots
