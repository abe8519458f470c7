/*
 * Keeps a board's entries in one sorted sequence cut into blocks, beside a map from each player to
 * their current entry. A change starts at the map: put takes the old entry from it, erases that
 * one from its block and inserts the new one. Questions about place go through blockFor, which
 * picks a block by its last entry and counts what lies before it, and placeOf, which finishes the
 * search inside the block. The map and the blocks must hold the same entries, since erase finds an
 * entry by its exact score and seq.
 */
#include "server/games/rank_index.h"

#include <algorithm>
#include <climits>

namespace qsrv {

// Two entries tie only when all three fields match, so a lower_bound with this order lands on the
// very entry looked for.
bool RankIndex::better(const Entry& a, const Entry& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.seq != b.seq) return a.seq < b.seq;
  return a.player < b.player;
}

size_t RankIndex::blockFor(const Entry& e, size_t& before) const {
  // The first block whose last entry is not better than e.
  auto it = std::partition_point(blocks_.begin(), blocks_.end(),
                                 [&](const std::vector<Entry>& b) { return better(b.back(), e); });
  size_t k = static_cast<size_t>(it - blocks_.begin());
  // One addition per block passed: a board just built from a million entries has 977 blocks.
  before = 0;
  for (size_t i = 0; i < k; ++i) before += blocks_[i].size();
  return k;
}

// The entry need not be on the board: the result is the number of entries better than it, and the
// board's size when it is worse than all of them.
size_t RankIndex::placeOf(const Entry& e) const {
  size_t before;
  size_t k = blockFor(e, before);
  if (k == blocks_.size()) return before;
  const auto& b = blocks_[k];
  return before + static_cast<size_t>(std::lower_bound(b.begin(), b.end(), e, better) - b.begin());
}

void RankIndex::insert(const Entry& e) {
  size_t before;
  size_t k = blockFor(e, before);
  if (blocks_.empty()) {
    blocks_.push_back({e});
  } else {
    // Worse than every entry: it goes at the end of the last block.
    if (k == blocks_.size()) k = blocks_.size() - 1;
    auto& b = blocks_[k];
    b.insert(std::lower_bound(b.begin(), b.end(), e, better), e);
    // At 2049 entries the first 1024 stay and the other 1025 become the next block. The tail is
    // copied and b cut before blocks_ grows, as that can move the blocks and leave b dangling.
    if (b.size() > 2 * kBlock) {
      std::vector<Entry> tail(b.begin() + static_cast<std::ptrdiff_t>(kBlock), b.end());
      b.resize(kBlock);
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
    }
  }
  ++size_;
}

void RankIndex::erase(const Entry& e) {
  size_t before;
  size_t k = blockFor(e, before);
  if (k == blocks_.size()) return;
  auto& b = blocks_[k];
  auto it = std::lower_bound(b.begin(), b.end(), e, better);
  // When e is absent the search stops at its neighbour; the player id tells them apart and nothing
  // is removed.
  if (it == b.end() || it->player != e.player) return;
  b.erase(it);
  --size_;
  // No block may stay empty, because blockFor reads the last entry of the blocks it probes.
  if (b.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k));
}

void RankIndex::build(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), better);
  blocks_.clear();
  byPlayer_.clear();
  byPlayer_.reserve(entries.size());
  // 2500 entries become blocks of 1024, 1024 and 452.
  for (size_t i = 0; i < entries.size(); i += kBlock) {
    size_t end = std::min(entries.size(), i + kBlock);
    blocks_.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(i),
                         entries.begin() + static_cast<std::ptrdiff_t>(end));
  }
  for (const Entry& e : entries) byPlayer_[e.player] = e;
  size_ = entries.size();
}

// Stores the score as given, even a lower one; the caller decides what counts as better. The old
// entry is erased before the map is overwritten, since its score and seq are what locate it.
void RankIndex::put(int64_t player, int64_t score, uint64_t seq) {
  auto it = byPlayer_.find(player);
  if (it != byPlayer_.end()) erase(it->second);
  Entry e{score, seq, player};
  byPlayer_[player] = e;
  insert(e);
}

std::optional<RankIndex::Entry> RankIndex::find(int64_t player) const {
  auto it = byPlayer_.find(player);
  if (it == byPlayer_.end()) return std::nullopt;
  return it->second;
}

std::optional<size_t> RankIndex::positionOf(int64_t player) const {
  auto e = find(player);
  if (!e) return std::nullopt;
  return placeOf(*e);
}

size_t RankIndex::countAbove(int64_t score) const {
  // Better than every real entry of that score (their seq is at least 1).
  return placeOf(Entry{score, 0, INT64_MIN});
}

std::vector<RankIndex::Entry> RankIndex::range(size_t from, size_t count) const {
  std::vector<Entry> out;
  size_t skipped = 0;
  for (const auto& b : blocks_) {
    if (out.size() >= count) break;
    // Whole blocks before from are passed over by size alone. With blocks of 1024, 1024 and 452,
    // from 2000 and count 100 take 48 rows from the second and 52 from the third. A from past the
    // end gives no rows.
    if (skipped + b.size() <= from) {
      skipped += b.size();
      continue;
    }
    size_t i = from > skipped ? from - skipped : 0;
    for (; i < b.size() && out.size() < count; ++i) out.push_back(b[i]);
    skipped += b.size();
  }
  return out;
}

}  // namespace qsrv
