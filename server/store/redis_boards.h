#pragma once
// Leaderboards in Redis, shared by every node; PostgreSQL stays the record. Each board is a sorted set
// of best scores: the set's score is the negated game score (so ascending order is best first) and the
// member is the post number in 16 hex digits, a colon and the player id, so that equal scores list the
// earlier post first, exactly, however many posts there are. A hash maps each player to its member.
// A board is used once it is marked ready; until then (Redis empty after a restart, a rebuild under
// way) the node that finds it so rebuilds it from PostgreSQL, and the others answer from PostgreSQL.
#include <string>

#include "server/store/pg_stores.h"
#include "server/store/redis_connection.h"

namespace qsrv {

class RedisScores : public ScoreStore {
 public:
  RedisScores(PgScores& record, RedisConnection& redis) : record_(record), redis_(redis) {}
  ScorePosted post(const std::string& board, int64_t player, int64_t score) override;
  ScoreWindow window(const std::string& board, int64_t player, bool aroundPlayer, uint16_t count) override;

  // Builds the board from PostgreSQL when it is not ready and no other node is building it; answers
  // whether it is ready now.
  bool ensureReady(const std::string& board);
  // Throws the board away and builds it again from PostgreSQL (quarrow-server --rebuild-boards).
  void rebuild(const std::string& board);

 private:
  PgScores& record_;
  RedisConnection& redis_;
};

}  // namespace qsrv
