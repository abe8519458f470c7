#pragma once
// The embedded store: one SQLite file (WAL) for the records and an in-memory rank index per board,
// loaded at start. Every write is committed before the call returns.
#include <map>
#include <memory>
#include <string>

#include "server/core/games_config.h"
#include "server/games/rank_index.h"
#include "server/store/account_names.h"
#include "server/store/database.h"
#include "server/store/store_backend.h"
#include "server/store/stores.h"

namespace qsrv {

// Brings the file's schema up to the newest version (PRAGMA user_version), one numbered step at a
// time; a file of a newer server is refused. A file made before the numbering (version 0 with the
// tables already there) takes the first step without change.
void migrateSqlite(Database& db);
int sqliteSchemaVersion(Database& db);

class SqliteAccounts : public AccountStore {
 public:
  SqliteAccounts(Database& db, AccountNames& names) : db_(db), names_(names) {}
  AccountRecord create(const std::string& tokenHash, const std::string& name) override;
  std::optional<AccountRecord> findByToken(const std::string& tokenHash) override;
  void rename(int64_t id, const std::string& name) override;

 private:
  Database& db_;
  AccountNames& names_;
};

class SqliteAchievements : public AchievementStore {
 public:
  explicit SqliteAchievements(Database& db) : db_(db) {}
  AchievementState advance(int64_t player, const AchievementDef& d, uint64_t addSteps, bool unlock,
                           bool& unlockedNow) override;
  std::vector<AchievementState> states(int64_t player, const std::vector<AchievementDef>& defs) override;

 private:
  AchievementState stateOf(int64_t player, const std::string& id);
  Database& db_;
};

class SqliteSavedGames : public SavedGameStore {
 public:
  explicit SqliteSavedGames(Database& db) : db_(db) {}
  void commit(int64_t player, const SavedGame& g) override;
  std::optional<SavedGame> summary(int64_t player) override;
  std::optional<SavedGame> load(int64_t player, const std::string& name) override;

 private:
  Database& db_;
};

class SqliteRatings : public RatingStore {
 public:
  explicit SqliteRatings(Database& db) : db_(db) {}
  BattleRating rating(int64_t player) override;
  void rateRound(int64_t winner, int64_t loser) override;

 private:
  void put(int64_t player, const BattleRating& r);
  Database& db_;
};

class SqliteScores : public ScoreStore {
 public:
  // Loads every configured board into memory.
  SqliteScores(Database& db, AccountNames& names, const GamesConfig& config);
  ScorePosted post(const std::string& board, int64_t player, int64_t score) override;
  ScoreWindow window(const std::string& board, int64_t player, bool aroundPlayer, uint16_t count) override;

 private:
  Database& db_;
  AccountNames& names_;
  std::map<std::string, RankIndex> boards_;
  uint64_t nextSeq_ = 1;
};

class SqliteStoreSet : public StoreSet {
 public:
  SqliteStoreSet(std::unique_ptr<Database> db, const GamesConfig& config);
  Stores& stores() override { return stores_; }
  Database& db() { return *db_; }

 private:
  std::unique_ptr<Database> db_;
  AccountNames names_;
  SqliteAccounts accounts_;
  SqliteAchievements achievements_;
  SqliteSavedGames savedGames_;
  SqliteScores scores_;
  SqliteRatings ratings_;
  Stores stores_;
};

}  // namespace qsrv
