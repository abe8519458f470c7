#pragma once
// Which store a server uses: the embedded SQLite file in its data folder (the default), or PostgreSQL
// shared by several nodes (with Redis for the boards when given).
#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>

#include "server/core/games_config.h"
#include "server/store/store_backend.h"

namespace qsrv {

struct StoreOptions {
  std::string dataDir = ".";
  std::string postgres;  // a libpq URL; empty: the embedded store
  std::string redis;     // HOST:PORT; only with postgres
  size_t threads = 8;    // workers (each with its own connections) for a networked store
  size_t maxQueued = 4096;
};

// Checks the options and prepares the store (a networked one is reached once and its schema brought
// up to date); throws with the reason when it cannot be used. The answer makes the backend for the
// server's io_context.
std::function<std::unique_ptr<StoreBackend>(asio::io_context&)> chooseStore(const StoreOptions& o,
                                                                            const GamesConfig& config);
// The backend of the rooms' calls to the shared queue (with --redis): one worker, so that a node's
// calls keep their order (a queue entry is never taken out before it went in).
std::function<std::unique_ptr<StoreBackend>(asio::io_context&)> sharedQueueStore(const StoreOptions& o);

}  // namespace qsrv
