// What a peer sends the server is a stranger's bytes. A real server (every module installed, its
// database in memory) listens on a free loopback port; up to three connections send the input's
// bytes through the frame reader and every handler (sign-in, boards, achievements, the saved game,
// rooms and their relay). A bad frame may close its own connection only: after the input a new
// connection must still be greeted, and the server must never crash, hang or let a handler's fault
// escape its loop.
//
// Input: chunks of one byte (the connection, its low two bits: 0..2; 3 closes connection 0), a u16
// big-endian length, then that many bytes (fewer at the end).
//
// The server's loop runs on this thread, between the clients' sends: loopback hands each send over
// at once, so "the server has answered everything" is a loop that finds nothing left to run and
// nothing left to read. No thread, no sleep; a fresh server (and database) for each input, so that
// no account or room of one input is seen by the next.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "server/core/server.h"
#include "server/protocol/frame.h"
#include "server/protocol/messages.h"
#include "server/protocol/wire.h"
#include "server/store/database.h"

namespace {

asio::io_context& io() {
  static asio::io_context ctx;
  return ctx;
}

// Hangs up at once (a reset): a closing client would otherwise hold its local port for a minute,
// and at thousands of connections a second the ports run out.
void hangUp(int fd) {
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

int connectTo(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Loopback completes the handshake in the kernel (the listening socket's backlog) before the
  // server's next turn accepts it; from then on the socket never blocks. libFuzzer's time-out alarm
  // may interrupt the call, and the handshake then goes on by itself: its outcome is waited for.
  int rc = fd < 0 ? -1 : connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (rc != 0 && fd >= 0 && errno == EINTR) {
    pollfd p{fd, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    rc = err == 0 ? 0 : -1;
    errno = err;
  }
  if (rc != 0) {
    std::fprintf(stderr, "server_fuzz: cannot connect: %s\n", std::strerror(errno));
    __builtin_trap();
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Reads what has come (the server's answers, so that it never waits on a full socket); appends to
// `into` if given. False once the server closed the connection.
bool readAll(int fd, std::string* into) {
  char buf[65536];
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      if (into) into->append(buf, static_cast<size_t>(n));
      continue;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// A client's socket; `heard` stays true until the server has closed its side.
struct Peer {
  int fd = -1;
  bool heard = false;
};

// Runs the server until it has nothing left to do: no handler ready and nothing more on any of
// the clients' sockets. Each pass reads the clients so that the server never blocks on a write.
void settle(Peer* peers, int n) {
  for (int quiet = 0; quiet < 2;) {
    size_t ran = io().poll();
    bool more = false;
    for (int i = 0; i < n; ++i) {
      if (peers[i].fd < 0 || !peers[i].heard) continue;
      pollfd p{peers[i].fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        peers[i].heard = readAll(peers[i].fd, nullptr);
        more = true;
      }
    }
    quiet = ran || more ? 0 : quiet + 1;
  }
}

bool sendAll(Peer& to, const uint8_t* p, size_t n, Peer* peers, int count) {
  while (n > 0) {
    ssize_t k = send(to.fd, p, n, MSG_NOSIGNAL);
    if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The server's receive buffer is full: let it read.
      settle(peers, count);
      pollfd q{to.fd, POLLOUT, 0};
      if (poll(&q, 1, 0) <= 0) io().run_one_for(std::chrono::milliseconds(1));
      continue;
    }
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// A well-behaved client's Hello, answered; empty, or what went wrong.
std::string greeting(uint16_t port) {
  Peer peer{connectTo(port), true};
  qproto::Writer w;
  w.u16(qproto::kProtocolVersion);
  w.str("canary");
  std::string f = qproto::encodeFrame(qproto::msg::Hello, 1, w.data());
  std::string in, why;
  if (!sendAll(peer, reinterpret_cast<const uint8_t*>(f.data()), f.size(), &peer, 1))
    why = "the Hello could not be sent";
  // Settled, the server has answered or never will.
  for (int pass = 0; pass < 3 && why.empty() && in.size() < 10; ++pass) {
    while (io().poll()) {
    }
    if (!readAll(peer.fd, &in) && in.size() < 10)
      why = "closed after " + std::to_string(in.size()) + " bytes";
  }
  hangUp(peer.fd);
  if (!why.empty()) return why;
  if (in.size() < 10) return "no answer";
  qproto::Frame fr = qproto::decodeFrame(std::string_view(in).substr(qproto::kLengthBytes));
  if (fr.type != (qproto::msg::Hello | qproto::kReplyBit) || fr.seq != 1)
    return "answered with type " + std::to_string(fr.type) + " seq " + std::to_string(fr.seq);
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qsrv::setServerLogQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  io().restart();
  qsrv::Limits limits;
  limits.helloTimeout = std::chrono::milliseconds(2000);
  {
    // No catch: a fault that escapes a handler is a finding.
    qsrv::Server server(io(), std::make_unique<qsrv::Database>(":memory:"), qsrv::defaultGamesConfig(),
                        limits);
    uint16_t port = server.listen({asio::ip::address_v4::loopback(), 0}).port();

    Peer peers[3];
    size_t at = 0;
    while (at < size) {
      int who = data[at] & 3;
      uint32_t len = at + 2 < size ? (static_cast<uint32_t>(data[at + 1]) << 8 | data[at + 2]) : 0;
      at += 3;
      size_t n = std::min<size_t>(len, at < size ? size - at : 0);
      if (who == 3) {
        if (peers[0].fd >= 0) hangUp(peers[0].fd);
        peers[0] = Peer{};
      } else {
        if (peers[who].fd < 0) peers[who] = Peer{connectTo(port), true};
        sendAll(peers[who], data + at, n, peers, 3);
      }
      // Each chunk is answered before the next, so that the order across connections (a match of
      // two) is the input's.
      settle(peers, 3);
      at += n;
    }
    for (Peer& p : peers)
      if (p.fd >= 0) hangUp(p.fd), p = Peer{};
    settle(peers, 0);
    std::string why = greeting(port);
    if (!why.empty()) {
      std::fprintf(stderr, "server_fuzz: a new connection was not greeted (%s); %llu accepted, %zu open\n",
                   why.c_str(), static_cast<unsigned long long>(server.stats().accepted),
                   server.sessionCount());
      __builtin_trap();
    }
    server.stop();
    while (io().poll()) {
    }
  }
  // What the server's end cancelled runs out here, before the next input's server.
  io().restart();
  while (io().poll()) {
  }
  return 0;
}
