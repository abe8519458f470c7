// What a peer sends the server is a stranger's bytes. A real server (every module installed, its
// database in memory) listens on a free loopback port; up to three connections send the input's
// bytes through the frame reader and every handler (sign-in, boards, achievements, the saved game,
// rooms and their relay). A bad frame may close its own connection only: after the input a new
// connection must still be greeted, and the server must never crash, hang or let a handler's fault
// escape its loop.
//
// Input: chunks of one byte (the connection, its low two bits: 0..2; 3 closes connection 0), a u16
// big-endian length, then that many bytes (fewer at the end).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "server/core/server.h"
#include "server/protocol/frame.h"
#include "server/protocol/messages.h"
#include "server/protocol/wire.h"
#include "server/store/database.h"

namespace {

int connectTo(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int attempt = 0;; ++attempt) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return fd;
    }
    int e = errno;
    if (fd >= 0) close(fd);
    // Out of local ports for a moment (thousands of connections a second): wait, then again.
    if (e == EADDRNOTAVAIL && attempt < 50) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    std::fprintf(stderr, "server_fuzz: cannot connect: %s\n", std::strerror(e));
    __builtin_trap();
  }
}

// Hangs up at once (a reset): a closing client would otherwise hold its local port for a minute,
// and at thousands of connections a second the ports run out.
void hangUp(int fd) {
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

// Reads what has come within `ms` (the server's answers, so that it never waits on a full socket).
void drain(int fd, int ms) {
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) return;
    ms = 0;
  }
}

bool sendAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// A well-behaved client's Hello, answered within the time; empty, or what went wrong.
std::string greeting(uint16_t port) {
  int fd = connectTo(port);
  qproto::Writer w;
  w.u16(qproto::kProtocolVersion);
  w.str("canary");
  std::string f = qproto::encodeFrame(qproto::msg::Hello, 1, w.data());
  if (!sendAll(fd, reinterpret_cast<const uint8_t*>(f.data()), f.size())) {
    hangUp(fd);
    return "the Hello could not be sent";
  }
  std::string in, why;
  char buf[4096];
  while (in.size() < 10 && why.empty()) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) why = "no answer in 2 s";
    ssize_t n = why.empty() ? recv(fd, buf, sizeof buf, 0) : 0;
    if (why.empty() && n <= 0) why = "closed after " + std::to_string(in.size()) + " bytes";
    if (n > 0) in.append(buf, static_cast<size_t>(n));
  }
  hangUp(fd);
  if (!why.empty()) return why;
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
  asio::io_context io;
  qsrv::Limits limits;
  limits.helloTimeout = std::chrono::milliseconds(2000);
  qsrv::Server server(io, std::make_unique<qsrv::Database>(":memory:"), qsrv::defaultGamesConfig(), limits);
  uint16_t port = server.listen({asio::ip::address_v4::loopback(), 0}).port();
  // No catch: a fault that escapes a handler is a finding.
  std::thread loop([&] { io.run(); });

  int fds[3] = {-1, -1, -1};
  int last = -1;
  size_t at = 0;
  while (at < size) {
    int who = data[at] & 3;
    uint32_t len = at + 2 < size ? (static_cast<uint32_t>(data[at + 1]) << 8 | data[at + 2]) : 0;
    at += 3;
    size_t n = std::min<size_t>(len, at < size ? size - at : 0);
    if (who == 3) {
      if (fds[0] >= 0) hangUp(fds[0]);
      fds[0] = -1;
    } else {
      if (fds[who] < 0) fds[who] = connectTo(port);
      // Turns between connections wait for the answers, so that the order across them (a match
      // of two) is the input's.
      if (last >= 0 && last != who && fds[last] >= 0) drain(fds[last], 5);
      sendAll(fds[who], data + at, n);
      last = who;
    }
    at += n;
  }
  for (int fd : fds)
    if (fd >= 0) drain(fd, 5);
  for (int fd : fds)
    if (fd >= 0) hangUp(fd);
  // A new connection on loopback, made a thousand times a second, may now and then meet a port pair
  // still waiting out its last one (and hang in the kernel, not in the server): a second and a third
  // connection must be greeted then.
  for (int attempt = 1;; ++attempt) {
    std::string why = greeting(port);
    if (why.empty()) break;
    // What the server has done, read on its own thread.
    std::promise<std::pair<uint64_t, size_t>> seen;
    asio::post(io, [&] { seen.set_value({server.stats().accepted, server.sessionCount()}); });
    auto [accepted, open] = seen.get_future().get();
    std::fprintf(stderr, "server_fuzz: a new connection was not greeted (%s); %llu accepted, %zu open\n",
                 why.c_str(), static_cast<unsigned long long>(accepted), open);
    if (attempt == 3) __builtin_trap();
  }
  asio::post(io, [&] {
    server.stop();
    io.stop();
  });
  loop.join();
  return 0;
}
