#pragma once
// The games server inside another program (the game without a configured server, tests): the same
// server on its own thread, listening on loopback.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "server/core/games_config.h"
#include "server/core/limits.h"

namespace qsrv {

class Server;

class EmbeddedServer {
 public:
  // Opens (or creates) dbPath and listens on 127.0.0.1:port (0: a free one). Throws when either fails.
  EmbeddedServer(const std::string& dbPath, GamesConfig config, uint16_t port = 0, Limits limits = {});
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  uint16_t port() const { return port_; }
  // Stops the server and waits for its thread; the destructor does it too.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
};

// The one file of a server's data folder.
std::string databasePathIn(const std::string& dataDir);

}  // namespace qsrv
