#pragma once
// A plain blocking client of the games protocol for tests: well-behaved calls, and raw bytes for
// the hostile ones. Every wait has a time-out, so a silent server fails the test instead of hanging.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/protocol/frame.h"
#include "server/protocol/messages.h"
#include "server/protocol/wire.h"

namespace testing_support {

struct Reply {
  qproto::Status status = qproto::Status::ServerError;
  std::string body;  // after the status byte
  qproto::Reader reader() const { return qproto::Reader(body); }
};

class WireClient {
 public:
  // From a loopback address of its own (`from`, e.g. "127.0.0.2"), and with a small receive buffer,
  // when asked: a peer of another address, or one that takes its answers slowly.
  explicit WireClient(uint16_t port, const char* from = nullptr, int receiveBuffer = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ >= 0 && receiveBuffer > 0)
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (fd_ >= 0 && from) {
      sockaddr_in b{};
      b.sin_family = AF_INET;
      inet_pton(AF_INET, from, &b.sin_addr);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0) throw std::runtime_error("cannot bind");
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
      throw std::runtime_error("cannot connect");
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~WireClient() {
    if (fd_ >= 0) close(fd_);
  }
  WireClient(const WireClient&) = delete;
  WireClient& operator=(const WireClient&) = delete;

  // False once the peer has closed or reset.
  bool sendRaw(const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += static_cast<size_t>(n);
    }
    return true;
  }
  bool send(uint16_t type, const qproto::Writer& body, uint32_t seq = 0) {
    return sendRaw(qproto::encodeFrame(type, seq ? seq : ++seq_, body.data()));
  }

  // The next frame, or none when the connection ended or nothing came in time.
  std::optional<qproto::Frame> readFrame(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::string head;
    if (!readExactly(qproto::kLengthBytes, head, timeout)) return std::nullopt;
    uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(head.data()));
    if (len < qproto::kHeaderBytes || len > qproto::kMaxFrame + 64) return std::nullopt;
    std::string rest;
    if (!readExactly(len, rest, timeout)) return std::nullopt;
    return qproto::decodeFrame(rest);
  }

  // Sends a request and waits for its reply (server notices in between are skipped).
  Reply call(uint16_t type, const qproto::Writer& body = {}) {
    uint32_t seq = ++seq_;
    if (!send(type, body, seq)) throw std::runtime_error("send failed");
    for (;;) {
      auto f = readFrame();
      if (!f) throw std::runtime_error("no reply");
      if (f->seq == seq && f->type == (type | qproto::kReplyBit)) {
        Reply r;
        r.status = static_cast<qproto::Status>(f->body.empty() ? 0xFF : static_cast<uint8_t>(f->body[0]));
        r.body = f->body.substr(f->body.empty() ? 0 : 1);
        return r;
      }
    }
  }

  void hello() {
    qproto::Writer w;
    w.u16(qproto::kProtocolVersion).str("test");
    if (call(qproto::msg::Hello, w).status != qproto::Status::Ok) throw std::runtime_error("hello refused");
  }

  // Waits for the server to hang up; answers the reason of its Bye notice, if one came first.
  std::optional<qproto::ByeReason> waitForBye(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::optional<qproto::ByeReason> reason;
    for (;;) {
      auto f = readFrame(timeout);
      if (!f) return closed_ ? reason : std::nullopt;
      if (f->type == qproto::msg::Bye && !f->body.empty())
        reason = static_cast<qproto::ByeReason>(static_cast<uint8_t>(f->body[0]));
    }
  }
  bool closedByPeer() const { return closed_; }
  int fd() const { return fd_; }

 private:
  bool readExactly(size_t n, std::string& out, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    out.clear();
    while (out.size() < n) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[65536];
      ssize_t got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) {
        closed_ = true;
        return false;
      }
      out.append(buf, static_cast<size_t>(got));
    }
    return true;
  }

  int fd_ = -1;
  uint32_t seq_ = 0;
  bool closed_ = false;
};

}  // namespace testing_support
