#pragma once
// One leaderboard in memory, ordered best first: higher score, then the earlier post (seq), then
// the lower player id. Kept as a list of sorted blocks, so that finding a player's place, the rank
// of a score and a window of rows all take a few microseconds on a board of a million scores.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qsrv {

class RankIndex {
 public:
  struct Entry {
    int64_t score = 0;
    uint64_t seq = 0;
    int64_t player = 0;
  };

  // Replaces everything with these entries (one per player), in any order: the start-up load.
  void build(std::vector<Entry> entries);
  // Sets the player's entry, replacing any earlier one.
  void put(int64_t player, int64_t score, uint64_t seq);
  std::optional<Entry> find(int64_t player) const;
  // 0-based place of the player's entry in the order.
  std::optional<size_t> positionOf(int64_t player) const;
  // Players with a strictly higher score: a rank is this plus one, so equal scores share a rank.
  size_t countAbove(int64_t score) const;
  std::vector<Entry> range(size_t from, size_t count) const;
  size_t size() const { return size_; }

 private:
  static bool better(const Entry& a, const Entry& b);
  // Block holding the first entry not better than e, and the number of entries before that block.
  size_t blockFor(const Entry& e, size_t& before) const;
  size_t placeOf(const Entry& e) const;
  void erase(const Entry& e);
  void insert(const Entry& e);

  static constexpr size_t kBlock = 1024;
  std::vector<std::vector<Entry>> blocks_;
  std::unordered_map<int64_t, Entry> byPlayer_;
  size_t size_ = 0;
};

}  // namespace qsrv
