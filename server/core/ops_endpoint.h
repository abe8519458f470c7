#pragma once
// What an operator's tools read, on a port of its own (loopback: it tells nothing to players):
// GET /healthz answers 200 "ok" while the server serves (503 once it is stopping), GET /metrics the
// Prometheus text format (connections, rooms, requests and errors by type, store latency).
#include <asio.hpp>
#include <memory>

namespace qsrv {

class Server;

class OpsEndpoint {
 public:
  OpsEndpoint(Server& server, const asio::ip::tcp::endpoint& at);
  asio::ip::tcp::endpoint bound() const { return acceptor_.local_endpoint(); }

 private:
  void acceptNext();
  Server& server_;
  asio::ip::tcp::acceptor acceptor_;
};

}  // namespace qsrv
