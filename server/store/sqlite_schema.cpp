#include <stdexcept>

#include "server/store/sqlite_stores.h"

namespace qsrv {
namespace {

// Step n brings version n-1 to n. Never change a step that has shipped: add the next one.
const char* const kSteps[] = {
    // 1: the tables as the first servers made them (IF NOT EXISTS: those files take this step as is).
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id INTEGER PRIMARY KEY,"
    " token_hash BLOB NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores ("
    " board TEXT NOT NULL,"
    " player INTEGER NOT NULL REFERENCES accounts(id),"
    " score INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " PRIMARY KEY (board, player)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS achievements ("
    " player INTEGER NOT NULL REFERENCES accounts(id),"
    " id TEXT NOT NULL,"
    " steps INTEGER NOT NULL,"
    " unlocked_at INTEGER NOT NULL,"
    " PRIMARY KEY (player, id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS saved_games ("
    " player INTEGER PRIMARY KEY REFERENCES accounts(id),"
    " name TEXT NOT NULL,"
    " description TEXT NOT NULL,"
    " modified INTEGER NOT NULL,"
    " played INTEGER NOT NULL,"
    " cover BLOB NOT NULL,"
    " data BLOB NOT NULL);",
    // 2: the battle rating.
    "CREATE TABLE battle_ratings ("
    " player INTEGER PRIMARY KEY REFERENCES accounts(id),"
    " rating REAL NOT NULL,"
    " deviation REAL NOT NULL,"
    " volatility REAL NOT NULL,"
    " rounds INTEGER NOT NULL);",
};
constexpr int kNewest = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

}  // namespace

int sqliteSchemaVersion(Database& db) {
  Statement& q = db.prepare("PRAGMA user_version");
  int v = q.step() ? static_cast<int>(q.integer(0)) : 0;
  q.reset();
  return v;
}

void migrateSqlite(Database& db) {
  int v = sqliteSchemaVersion(db);
  if (v > kNewest)
    throw DbError(db.path() + " has schema version " + std::to_string(v) + "; this server knows up to " +
                  std::to_string(kNewest));
  for (; v < kNewest; ++v) {
    Database::Transaction t(db);
    db.exec(kSteps[v]);
    db.exec(("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
    t.commit();
  }
}

}  // namespace qsrv
