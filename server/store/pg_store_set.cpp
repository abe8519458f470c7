/*
 * Builds one PostgreSQL connection and the stores that share it and, when a Redis address is
 * given, puts the Redis boards in front of the scores and adds the match store, which is otherwise
 * null.
 */
#include "server/store/pg_stores.h"
#include "server/store/redis_boards.h"
#include "server/store/redis_match.h"

namespace qsrv {

// Members are built in the order of their declaration, so c_, redis_ and scores_ must stay
// declared before what refers to them.
PgStoreSet::PgStoreSet(const std::string& url, const std::string& redis)
    : c_(url),
      redis_(redis.empty() ? nullptr : std::make_unique<RedisConnection>(redis)),
      accounts_(c_),
      achievements_(c_),
      savedGames_(c_),
      scores_(c_),
      ratings_(c_),
      redisScores_(redis_ ? std::make_unique<RedisScores>(scores_, *redis_) : nullptr),
      match_(redis_ ? std::make_unique<RedisMatch>(*redis_) : nullptr),
      stores_{accounts_,
              achievements_,
              savedGames_,
              redisScores_ ? static_cast<ScoreStore&>(*redisScores_) : static_cast<ScoreStore&>(scores_),
              ratings_,
              match_.get()} {}

// Defined here because unique_ptr needs the complete Redis types to delete them.
PgStoreSet::~PgStoreSet() = default;

}  // namespace qsrv
