#pragma once
// What the games service keeps, as interfaces: accounts, achievements, the saved game, and scores with
// their boards. The embedded store (SQLite and an in-memory rank index) is one implementation; the
// shared one (PostgreSQL for the records, Redis for the boards) is the other. A call either does what
// it says, committed, or throws: a throw is answered "could not do that now" and changed nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/games_config.h"
#include "server/games/glicko2.h"

namespace qsrv {

struct AccountRecord {
  int64_t id = 0;
  std::string name;
};

class AccountStore {
 public:
  virtual ~AccountStore() = default;
  // tokenHash: the SHA-256 of the account's token; the token itself is never stored.
  virtual AccountRecord create(const std::string& tokenHash, const std::string& name) = 0;
  virtual std::optional<AccountRecord> findByToken(const std::string& tokenHash) = 0;
  virtual void rename(int64_t id, const std::string& name) = 0;
};

struct AchievementState {
  uint32_t steps = 0;
  int64_t unlockedAt = 0;  // unix seconds; 0 while locked
};

// The step rule every store applies inside its own transaction: steps (clamped to the total) and the
// unlock on reaching it. Answers whether it unlocked now; a state already unlocked stays as it is.
bool advanceAchievement(const AchievementDef& d, AchievementState& st, uint64_t steps, bool unlock,
                        int64_t now);

class AchievementStore {
 public:
  virtual ~AchievementStore() = default;
  // Adds `steps` (or sets them to the total when `unlock`), atomically; answers the new state and
  // whether it unlocked now.
  virtual AchievementState advance(int64_t player, const AchievementDef& d, uint64_t addSteps, bool unlock,
                                   bool& unlockedNow) = 0;
  // The states of these achievements, in this order (locked and empty where nothing is stored).
  virtual std::vector<AchievementState> states(int64_t player, const std::vector<AchievementDef>& defs) = 0;
};

struct SavedGame {
  std::string name, description;
  int64_t modified = 0;  // unix milliseconds
  int64_t played = 0;    // milliseconds
  std::string cover, data;
  uint32_t dataBytes = 0;  // filled by a listing, which leaves `data` empty
};

class SavedGameStore {
 public:
  virtual ~SavedGameStore() = default;
  // Replaces the account's saved game; `g.modified` is stored as given.
  virtual void commit(int64_t player, const SavedGame& g) = 0;
  // The account's saved game without its data, if it has one.
  virtual std::optional<SavedGame> summary(int64_t player) = 0;
  virtual std::optional<SavedGame> load(int64_t player, const std::string& name) = 0;
};

struct ScorePosted {
  bool improved = false;
  uint32_t rank = 0;
  int64_t best = 0;
};

struct ScoreRow {
  uint32_t rank = 0;
  int64_t player = 0;
  std::string name;
  int64_t score = 0;
};

struct ScoreWindow {
  uint32_t total = 0;
  std::vector<ScoreRow> rows;
  bool hasOwn = false;
  uint32_t ownRank = 0;
  int64_t ownScore = 0;
};

// Best scores by board: a post counts only when it beats the player's best; equal scores share a rank
// and the earlier post is listed first. Boards are checked by the caller (configured ids only).
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  virtual ScorePosted post(const std::string& board, int64_t player, int64_t score) = 0;
  // The top rows, or `count` rows around the player (shifted to stay full at either edge; the top rows
  // for a player with no score).
  virtual ScoreWindow window(const std::string& board, int64_t player, bool aroundPlayer, uint16_t count) = 0;
};

// The battle rating of each account (a newcomer's until it has played a rated round).
class RatingStore {
 public:
  virtual ~RatingStore() = default;
  virtual BattleRating rating(int64_t player) = 0;
  // Both ratings after a round `winner` won, read and written in one transaction (rateRound).
  virtual void rateRound(int64_t winner, int64_t loser) = 0;
};

class MatchStore;

// One set of stores, used by one thread at a time.
struct Stores {
  AccountStore& accounts;
  AchievementStore& achievements;
  SavedGameStore& savedGames;
  ScoreStore& scores;
  RatingStore& ratings;
  // The quick-match queue shared by several nodes; none on a single node (its queue is in memory).
  MatchStore* match = nullptr;
};

}  // namespace qsrv
