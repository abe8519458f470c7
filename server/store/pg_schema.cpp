#include "server/store/pg_stores.h"

namespace qsrv {
namespace {

// Step n brings version n-1 to n. Never change a step that has shipped: add the next one.
const char* const kSteps[] = {
    // 1: the records. A score's seq orders equal scores by post, across every node.
    "CREATE TABLE accounts ("
    " id BIGSERIAL PRIMARY KEY,"
    " token_hash BYTEA NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " created BIGINT NOT NULL);"
    "CREATE SEQUENCE score_seq;"
    "CREATE TABLE scores ("
    " board TEXT NOT NULL,"
    " player BIGINT NOT NULL REFERENCES accounts(id),"
    " score BIGINT NOT NULL,"
    " seq BIGINT NOT NULL,"
    " PRIMARY KEY (board, player));"
    "CREATE INDEX scores_order ON scores (board, score DESC, seq, player);"
    "CREATE TABLE achievements ("
    " player BIGINT NOT NULL REFERENCES accounts(id),"
    " id TEXT NOT NULL,"
    " steps BIGINT NOT NULL,"
    " unlocked_at BIGINT NOT NULL,"
    " PRIMARY KEY (player, id));"
    "CREATE TABLE saved_games ("
    " player BIGINT PRIMARY KEY REFERENCES accounts(id),"
    " name TEXT NOT NULL,"
    " description TEXT NOT NULL,"
    " modified BIGINT NOT NULL,"
    " played BIGINT NOT NULL,"
    " cover BYTEA NOT NULL,"
    " data BYTEA NOT NULL);",
    // 2: the battle rating.
    "CREATE TABLE battle_ratings ("
    " player BIGINT PRIMARY KEY REFERENCES accounts(id),"
    " rating DOUBLE PRECISION NOT NULL,"
    " deviation DOUBLE PRECISION NOT NULL,"
    " volatility DOUBLE PRECISION NOT NULL,"
    " rounds BIGINT NOT NULL);",
};
constexpr int kNewest = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

}  // namespace

int postgresSchemaVersion(PgConnection& c) {
  PgRows r = c.exec("SELECT coalesce(max(version), 0) FROM schema_version");
  return static_cast<int>(r.integer(0, 0));
}

void migratePostgres(PgConnection& c) {
  // One node at a time: the others wait here, then find the steps taken.
  c.exec("SELECT pg_advisory_lock(7710)");
  try {
    c.exec(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
    int v = postgresSchemaVersion(c);
    if (v > kNewest)
      throw DbError("the PostgreSQL schema has version " + std::to_string(v) + "; this server knows up to " +
                    std::to_string(kNewest));
    for (; v < kNewest; ++v) {
      PgTransaction t(c);
      c.script(kSteps[v]);
      c.exec("INSERT INTO schema_version(version, applied) VALUES($1, extract(epoch from now())::bigint)",
             {PgParam::number(v + 1)});
      t.commit();
    }
  } catch (...) {
    c.exec("SELECT pg_advisory_unlock(7710)");
    throw;
  }
  c.exec("SELECT pg_advisory_unlock(7710)");
}

}  // namespace qsrv
