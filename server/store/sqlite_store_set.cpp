/*
 * Assembles the embedded store over one database.
 */
#include "server/store/sqlite_stores.h"

namespace qsrv {

// The migration runs first because SqliteScores already queries its table while it is constructed.
SqliteStoreSet::SqliteStoreSet(std::unique_ptr<Database> db, const GamesConfig& config)
    : db_((migrateSqlite(*db), std::move(db))),
      names_(*db_),
      accounts_(*db_, names_),
      achievements_(*db_),
      savedGames_(*db_),
      scores_(*db_, names_, config),
      ratings_(*db_),
      stores_{accounts_, achievements_, savedGames_, scores_, ratings_} {}

}  // namespace qsrv
