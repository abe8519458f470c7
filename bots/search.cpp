/*
 * Breadth-first search over piece states, keyed by rotation, row and column. A run fills tables
 * with the parent, move and distance of each state it reaches, and pathTo walks the parents back
 * from a lock state to the start. Lookups answer from the latest run, so a new run replaces the
 * earlier paths.
 */
#include "bots/search.h"

#include <algorithm>

namespace bots {

void Search::run(const Board& b, const Piece& from) {
  // Resets only the entries the last run wrote, which spares clearing the whole tables.
  for (int16_t i : touched_) {
    parent_[i] = -1;
    dist_[i] = -1;
  }
  touched_.clear();
  locks_.clear();
  start_ = from;
  kind_ = from.kind;
  if (!fits(b, from)) return;
  std::vector<Piece> queue;
  queue.reserve(256);
  auto visit = [&](const Piece& p, int16_t par, Move m, int16_t d) {
    int i = index(p);
    // The first arrival wins, and in breadth-first order it is also a shortest one.
    if (dist_[i] >= 0) return;
    dist_[i] = d;
    parent_[i] = par;
    how_[i] = static_cast<uint8_t>(m);
    touched_.push_back(static_cast<int16_t>(i));
    queue.push_back(p);
  };
  visit(from, -1, Move::Down, 0);
  for (size_t q = 0; q < queue.size(); ++q) {
    Piece p = queue[q];
    int16_t i = static_cast<int16_t>(index(p));
    int16_t d = static_cast<int16_t>(dist_[i] + 1);
    // Turns and sideways steps first, so that the shortest ways do them high up, before the drop.
    if (auto t = turn(b, p)) visit(*t, i, Move::Turn, d);
    if (auto s = shift(b, p, -1)) visit(*s, i, Move::Left, d);
    if (auto s = shift(b, p, +1)) visit(*s, i, Move::Right, d);
    if (auto f = fall(b, p))
      visit(*f, i, Move::Down, d);
    else
      locks_.push_back(p);
  }
}

std::vector<Move> Search::pathTo(const Piece& lockAt) const {
  std::vector<Move> out;
  if (lockAt.kind != kind_ || lockAt.row < 0 || lockAt.row >= kRows || lockAt.col < 0 || lockAt.col >= kCols)
    return out;
  int i = index(lockAt);
  if (dist_[i] < 0) return out;
  // The locking Down goes in first because the list is built backwards; a lock at distance 3 gives
  // 4 moves.
  out.push_back(Move::Down);
  for (; parent_[i] >= 0; i = parent_[i]) out.push_back(static_cast<Move>(how_[i]));
  std::reverse(out.begin(), out.end());
  return out;
}

int Search::distance(const Piece& lockAt) const {
  if (lockAt.kind != kind_ || lockAt.row < 0 || lockAt.row >= kRows || lockAt.col < 0 || lockAt.col >= kCols)
    return -1;
  return dist_[index(lockAt)];
}

}  // namespace bots
