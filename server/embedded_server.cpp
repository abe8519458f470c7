/*
 * The server is built and bound on the caller's thread, so that failures reach the caller; after
 * that its handlers run on a second thread, which stop() joins before it frees the server.
 */
#include "server/embedded_server.h"

#include <asio.hpp>

#include "server/core/server.h"

namespace qsrv {

struct EmbeddedServer::Impl {
  // Declared first and so destroyed last: the server is built on it.
  asio::io_context io;
  std::unique_ptr<Server> server;
  std::thread thread;
};

std::string databasePathIn(const std::string& dataDir) {
  return (dataDir.empty() ? std::string(".") : dataDir) + "/quarrow-server.db";
}

EmbeddedServer::EmbeddedServer(const std::string& dbPath, GamesConfig config, uint16_t port, Limits limits)
    : impl_(std::make_unique<Impl>()) {
  impl_->server =
      std::make_unique<Server>(impl_->io, std::make_unique<Database>(dbPath), std::move(config), limits);
  port_ = impl_->server->listen({asio::ip::address_v4::loopback(), port}).port();
  impl_->thread = std::thread([this] {
    // An exception from a handler leaves run(); calling it again resumes the other handlers.
    for (;;) {
      try {
        impl_->io.run();
        return;
      } catch (const std::exception& e) {
        serverLog(LogLevel::Error, std::string("embedded server: ") + e.what());
      }
    }
  });
}

EmbeddedServer::~EmbeddedServer() {
  stop();
}

void EmbeddedServer::stop() {
  // No longer joinable after a first stop, so the destructor may call this again.
  if (!impl_->thread.joinable()) return;
  asio::post(impl_->io, [this] {
    impl_->server->stop();
    impl_->io.stop();
  });
  impl_->thread.join();
  impl_->server.reset();
}

}  // namespace qsrv
