/*
 * Answers simple HTTP requests on a listening socket that runs on the server's io context.
 * acceptNext gives each new socket to an Exchange, which reads up to the first line end, builds
 * one answer from that line, sends it and closes. An Exchange is owned by its pending handlers
 * alone, so it is freed when the last of them has run.
 */
#include "server/core/ops_endpoint.h"

#include "server/core/server.h"

namespace qsrv {
namespace {

// One request per connection, read for at most 2 s and 4 KiB; then the answer and the end.
struct Exchange : std::enable_shared_from_this<Exchange> {
  Server& server;
  asio::ip::tcp::socket socket;
  asio::steady_timer timer;
  std::string in, out;
  Exchange(Server& s, asio::ip::tcp::socket sock) : server(s), socket(std::move(sock)), timer(s.io()) {}

  void start() {
    timer.expires_after(std::chrono::seconds(2));
    timer.async_wait([self = shared_from_this()](const asio::error_code& e) {
      // Closing makes a pending read or write end with an error, which ends the exchange; a
      // cancelled timer arrives with an error itself and does nothing.
      if (!e) self->socket.close();
    });
    read();
  }
  void read() {
    // Shared with the handler so that the bytes outlive this call while the read is pending.
    auto buf = std::make_shared<std::array<char, 1024>>();
    socket.async_read_some(
        asio::buffer(*buf), [self = shared_from_this(), buf](const asio::error_code& e, size_t n) {
          if (e) return;
          self->in.append(buf->data(), n);
          if (self->in.find("\r\n") == std::string::npos && self->in.find('\n') == std::string::npos) {
            // With no line end in 4096 bytes reading stops, and the timer closes the socket.
            if (self->in.size() < 4096) self->read();
            return;
          }
          self->answer();
        });
  }
  void answer() {
    std::string line = in.substr(0, in.find_first_of("\r\n"));
    int code = 404;
    std::string body = "not found\n", type = "text/plain";
    if (line.rfind("GET /healthz", 0) == 0) {
      code = server.draining() ? 503 : 200;
      body = server.draining() ? "stopping\n" : "ok\n";
    } else if (line.rfind("GET /metrics", 0) == 0) {
      code = 200;
      body = server.metricsText();
      type = "text/plain; version=0.0.4";
    }
    // Kept in a member because the asio buffer only points at the text, which must last until the
    // write is done.
    out = "HTTP/1.0 " + std::to_string(code) +
          (code == 200   ? " OK"
           : code == 503 ? " Service Unavailable"
                         : " Not Found") +
          "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n\r\n" + body;
    asio::async_write(socket, asio::buffer(out),
                      [self = shared_from_this()](const asio::error_code&, size_t) {
                        asio::error_code ec;
                        self->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
                        self->socket.close(ec);
                        // Lets go of the timer's hold on this exchange now instead of when the 2
                        // seconds are over.
                        self->timer.cancel();
                      });
  }
};

}  // namespace

OpsEndpoint::OpsEndpoint(Server& server, const asio::ip::tcp::endpoint& at)
    : server_(server), acceptor_(server.io()) {
  acceptor_.open(at.protocol());
  acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen();
  acceptNext();
}

void OpsEndpoint::acceptNext() {
  acceptor_.async_accept([this](const asio::error_code& e, asio::ip::tcp::socket s) {
    // The accept was cancelled, perhaps because this object is being destroyed, so no member is
    // touched.
    if (e == asio::error::operation_aborted) return;
    if (!e) std::make_shared<Exchange>(server_, std::move(s))->start();
    acceptNext();
  });
}

}  // namespace qsrv
