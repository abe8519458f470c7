/*
 * Turns the store options into a factory that makes the backend once an io_context exists. Without
 * a PostgreSQL URL it wraps a SQLite set opened here; with one it makes a pool whose workers
 * connect for themselves.
 */
#include "server/store/store_choice.h"

#include "server/embedded_server.h"
#include "server/store/pg_stores.h"
#include "server/store/redis_connection.h"
#include "server/store/sqlite_stores.h"

namespace qsrv {

std::function<std::unique_ptr<StoreBackend>(asio::io_context&)> chooseStore(const StoreOptions& o,
                                                                            const GamesConfig& config) {
  if (o.postgres.empty()) {
    if (!o.redis.empty())
      throw std::runtime_error("--redis needs --postgres (the boards are rebuilt from it)");
    // std::function needs a copyable callable, so the move-only set is held through a shared_ptr.
    auto set = std::make_shared<std::unique_ptr<StoreSet>>(
        std::make_unique<SqliteStoreSet>(std::make_unique<Database>(databasePathIn(o.dataDir)), config));
    return [set](asio::io_context&) { return std::make_unique<InlineBackend>(std::move(*set)); };
  }
  {
    // This connection closes with the block; the schema is ready before a worker connects.
    PgConnection c(o.postgres);
    migratePostgres(c);
  }
  // Reached once here, so that a wrong address stops the start instead of every later request.
  if (!o.redis.empty()) RedisConnection check(o.redis);
  // Options are captured by copy, as workers connect after this call has returned.
  return [o](asio::io_context& io) {
    return std::make_unique<PoolBackend>(io, o.threads, o.maxQueued, [o]() -> std::unique_ptr<StoreSet> {
      return std::make_unique<PgStoreSet>(o.postgres, o.redis);
    });
  };
}

std::function<std::unique_ptr<StoreBackend>(asio::io_context&)> sharedQueueStore(const StoreOptions& o) {
  StoreOptions one = o;
  one.threads = 1;
  return chooseStore(one, {});
}

}  // namespace qsrv
