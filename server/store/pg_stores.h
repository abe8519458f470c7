#pragma once
// The shared store on PostgreSQL: accounts, achievements, saved games and every score, for any number
// of nodes. Each call is one statement or one transaction, committed before it returns.
#include <memory>
#include <string>

#include "server/core/games_config.h"
#include "server/store/pg_connection.h"
#include "server/store/store_backend.h"
#include "server/store/stores.h"

namespace qsrv {

// Brings the schema up to the newest version (the table schema_version), one numbered step at a time,
// under a lock so that nodes starting together take each step once; a newer schema is refused.
void migratePostgres(PgConnection& c);
int postgresSchemaVersion(PgConnection& c);

class PgAccounts : public AccountStore {
 public:
  explicit PgAccounts(PgConnection& c) : c_(c) {}
  AccountRecord create(const std::string& tokenHash, const std::string& name) override;
  std::optional<AccountRecord> findByToken(const std::string& tokenHash) override;
  void rename(int64_t id, const std::string& name) override;

 private:
  PgConnection& c_;
};

class PgAchievements : public AchievementStore {
 public:
  explicit PgAchievements(PgConnection& c) : c_(c) {}
  AchievementState advance(int64_t player, const AchievementDef& d, uint64_t addSteps, bool unlock,
                           bool& unlockedNow) override;
  std::vector<AchievementState> states(int64_t player, const std::vector<AchievementDef>& defs) override;

 private:
  PgConnection& c_;
};

class PgSavedGames : public SavedGameStore {
 public:
  explicit PgSavedGames(PgConnection& c) : c_(c) {}
  void commit(int64_t player, const SavedGame& g) override;
  std::optional<SavedGame> summary(int64_t player) override;
  std::optional<SavedGame> load(int64_t player, const std::string& name) override;

 private:
  PgConnection& c_;
};

// Scores and their ranks straight from PostgreSQL (one node, or no Redis): the record, and the board
// read through its ordered index.
class PgScores : public ScoreStore {
 public:
  explicit PgScores(PgConnection& c) : c_(c) {}
  ScorePosted post(const std::string& board, int64_t player, int64_t score) override;
  ScoreWindow window(const std::string& board, int64_t player, bool aroundPlayer, uint16_t count) override;

  // The record alone: stores the score when it beats the player's best (a new post number then) and
  // answers the best and its post number after the call.
  struct Best {
    bool improved = false;
    int64_t score = 0;
    int64_t seq = 0;
  };
  Best record(const std::string& board, int64_t player, int64_t score);
  struct Named {
    std::string name;
    int64_t score = 0;
  };
  // Display names and best scores of these players on the board, in their order.
  std::vector<Named> named(const std::string& board, const std::vector<int64_t>& players);
  // Every best score of the board: player, score, seq.
  PgRows allOf(const std::string& board);

 private:
  PgConnection& c_;
};

class PgRatings : public RatingStore {
 public:
  explicit PgRatings(PgConnection& c) : c_(c) {}
  BattleRating rating(int64_t player) override;
  void rateRound(int64_t winner, int64_t loser) override;

 private:
  PgConnection& c_;
};

class RedisConnection;
class RedisScores;
class RedisMatch;

// PostgreSQL, with the boards in Redis when an address is given.
class PgStoreSet : public StoreSet {
 public:
  PgStoreSet(const std::string& url, const std::string& redis = {});
  ~PgStoreSet() override;
  Stores& stores() override { return stores_; }
  PgConnection& connection() { return c_; }
  RedisScores* redisBoards() { return redisScores_.get(); }

 private:
  PgConnection c_;
  std::unique_ptr<RedisConnection> redis_;
  PgAccounts accounts_;
  PgAchievements achievements_;
  PgSavedGames savedGames_;
  PgScores scores_;
  PgRatings ratings_;
  std::unique_ptr<RedisScores> redisScores_;
  std::unique_ptr<RedisMatch> match_;
  Stores stores_;
};

}  // namespace qsrv
