#include "server/store/sqlite_stores.h"

namespace qsrv {

SqliteStoreSet::SqliteStoreSet(std::unique_ptr<Database> db, const GamesConfig& config)
    : db_((migrateSqlite(*db), std::move(db))),
      accounts_(*db_),
      achievements_(*db_),
      savedGames_(*db_),
      scores_(*db_, config),
      ratings_(*db_),
      stores_{accounts_, achievements_, savedGames_, scores_, ratings_} {}

}  // namespace qsrv
