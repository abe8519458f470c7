// quarrow-server under 4,096 hostile connections at once (all on loopback, from many 127.x addresses,
// the server counting loopback per address): Hello-only connections from one address, signed-in ones
// holding a 4 MiB frame short of its end, ones that ask for a 2 MiB saved game five times and never
// read, ones that join the quick-match queue and sign out over and over, and account spammers.
// Meanwhile two well-behaved players sign in, post a score, are matched and play a round. Reports the
// server's peak resident memory (VmHWM), how the hostile connections fared and the round's time; a
// run fails unless the round was played and the peak stayed under QUARROW_LOAD_BOUND_MB (512).
// One iteration of about 30 seconds, then everything is closed and the server stopped.
//
//   hostile_load_bench            (QUARROW_SERVER_BIN: the quarrow-server it starts)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "server/protocol/room_messages.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
using qproto::Status;
namespace msg = qproto::msg;

constexpr size_t kMiB = 1024 * 1024;

size_t statusField(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == field) {
      size_t kb = 0;
      in >> kb;
      return kb * 1024;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

std::string frame(uint16_t type, const qproto::Writer& w = {}) {
  return qproto::encodeFrame(type, 1, w.data());
}
std::string helloFrame() {
  return frame(msg::Hello, qproto::Writer().u16(qproto::kProtocolVersion).str("hostile"));
}
std::string signInFrame(const std::string& token) {
  return frame(msg::SignIn, qproto::Writer().bytes(token));
}

// One hostile connection: bytes to push as the server takes them, read and thrown away or not at all.
struct Hostile {
  int fd = -1;
  std::vector<std::shared_ptr<const std::string>> pieces;
  size_t piece = 0, offset = 0;
  bool reads = false;
  bool open = true;
};

int connectFrom(uint16_t port, const std::string& from, int receiveBuffer) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (receiveBuffer) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in b{};
  b.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &b.sin_addr);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0 ||
      (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Pushes and drains every hostile connection until `stop`; counts those the server closed.
void drive(std::vector<Hostile>& hs, const std::atomic<bool>& stop, std::atomic<int>& closedByServer) {
  std::vector<pollfd> fds(hs.size());
  char sink[65536];
  while (!stop) {
    for (size_t i = 0; i < hs.size(); ++i) {
      Hostile& h = hs[i];
      bool more = h.piece < h.pieces.size();
      fds[i] = {h.open ? h.fd : -1, static_cast<short>(POLLIN | (more ? POLLOUT : 0)), 0};
    }
    if (poll(fds.data(), fds.size(), 50) <= 0) continue;
    for (size_t i = 0; i < hs.size(); ++i) {
      Hostile& h = hs[i];
      if (!h.open || !fds[i].revents) continue;
      if (fds[i].revents & (POLLERR | POLLHUP)) {
        h.open = false;
        ++closedByServer;
        continue;
      }
      if ((fds[i].revents & POLLIN) && h.reads) {
        ssize_t n = recv(h.fd, sink, sizeof sink, 0);
        if (n == 0) {
          h.open = false;
          ++closedByServer;
        }
      }
      while ((fds[i].revents & POLLOUT) && h.piece < h.pieces.size()) {
        const std::string& p = *h.pieces[h.piece];
        ssize_t n = send(h.fd, p.data() + h.offset, p.size() - h.offset, MSG_NOSIGNAL);
        if (n <= 0) break;
        h.offset += static_cast<size_t>(n);
        if (h.offset == p.size()) ++h.piece, h.offset = 0;
      }
    }
  }
}

// A well-behaved player on its own connection.
struct Good {
  std::unique_ptr<WireClient> c;
  int attempts = 0;
  explicit Good(uint16_t port, const std::string& name) {
    // The game retries a refused connection with its backoff; so does this player.
    for (;;) {
      ++attempts;
      try {
        c = std::make_unique<WireClient>(port);
        c->hello();
        Reply r = c->call(msg::CreateAccount, qproto::Writer().str(name));
        if (r.status == Status::Ok) return;
      } catch (const std::exception&) {
      }
      if (attempts == 20) throw std::runtime_error(name + " could not sign in");
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  std::optional<std::string> message(std::chrono::milliseconds within = std::chrono::seconds(10)) {
    auto end = Clock::now() + within;
    while (Clock::now() < end) {
      auto f = c->readFrame(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
      if (!f) return std::nullopt;
      if (f->seq == 0 && f->type == msg::RoomMessage) {
        qproto::Reader r(f->body);
        r.str(16);
        return r.bytes(4096);
      }
      if (f->seq == 0 && f->type == msg::RoomConnected) return "connected";
    }
    return std::nullopt;
  }
  void say(const std::string& m) {
    c->send(msg::RoomSend, qproto::Writer().bytes(m));
    c->send(msg::RoomBeat, {});
  }
};

// What each side of the round sends, in order.
std::vector<std::string> roundOf(const std::string& name, bool loses) {
  std::vector<std::string> out = {"USER$" + name + "^NULL^3^kr^0^0^0"};
  for (int i = 0; i < 20; ++i) {
    if (i % 5 == 4) out.push_back("BOOM$1");
    out.push_back("PARK$0," + std::to_string(i % 11) + ",3|");
  }
  out.push_back(loses ? "END$lose" : "END$win");
  return out;
}

// Signs in, posts, is matched and plays a round against the other; empty, or what went wrong.
std::string playRound(uint16_t port, double& seconds, int& attempts) {
  auto start = Clock::now();
  Good a(port, "Wendy"), b(port, "Walt");
  attempts = std::max(a.attempts, b.attempts);
  for (Good* g : {&a, &b}) {
    if (g->c->call(msg::PostScore, qproto::Writer().str("leaderboard_classic_rank").i64(4321)).status !=
        Status::Ok)
      return "a score post was refused";
    if (g->c->call(msg::QuickMatch, qproto::Writer().u8(1).u8(1).u32(2).boolean(false)).status != Status::Ok)
      return "quick match was refused";
  }
  if (a.message() != "connected" || b.message() != "connected") return "no room";
  auto fromA = roundOf("Wendy", true), fromB = roundOf("Walt", false);
  for (size_t i = 0; i < fromA.size(); ++i) {
    a.say(fromA[i]);
    b.say(fromB[i]);
    if (b.message() != fromA[i] || a.message() != fromB[i]) return "message " + std::to_string(i) + " lost";
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return "";
}

void BM_HostileLoad(benchmark::State& state) {
  rlimit rl{};
  getrlimit(RLIMIT_NOFILE, &rl);
  rl.rlim_cur = rl.rlim_max;
  setrlimit(RLIMIT_NOFILE, &rl);
  const char* boundEnv = std::getenv("QUARROW_LOAD_BOUND_MB");
  const double boundMB = boundEnv ? std::atof(boundEnv) : 512;
  for (auto _ : state) {
    TempDir dir;
    ServerProcess server(dir.path(), 0, {"--limit-loopback", "--max-connections", "8192"});
    const uint16_t port = server.port();

    // Accounts for the signed-in kinds (ten an address a minute), and one saved game of 2 MiB.
    std::vector<std::string> tokens;
    for (int a = 1; tokens.size() < 60; ++a)
      for (int k = 0; k < 10; ++k) {
        WireClient c(port, ("127.0.5." + std::to_string(a)).c_str());
        c.hello();
        Reply r = c.call(msg::CreateAccount, qproto::Writer().str("H" + std::to_string(tokens.size())));
        if (r.status == Status::Ok) tokens.push_back(r.reader().bytes(64));
      }
    {
      WireClient c(port, "127.0.6.1");
      c.hello();
      c.call(msg::SignIn, qproto::Writer().bytes(tokens[0]));
      qproto::Writer save;
      save.str("big")
          .str("")
          .u64(1)
          .bytes("\x89PNG\r\n\x1a\n" + std::string(2 * kMiB - 8, 'c'))
          .bytes(std::string(1000, 'd'));
      if (c.call(msg::CommitSavedGame, save).status != Status::Ok) state.SkipWithError("no saved game");
    }
    size_t before = statusField(server.pid(), "VmRSS:");

    auto piece = [](std::string s) { return std::make_shared<const std::string>(std::move(s)); };
    std::string big =
        frame(msg::Ping, qproto::Writer().raw(std::string(qproto::kMaxFrame - qproto::kHeaderBytes, 'z')));
    auto bigShort = piece(big.substr(0, big.size() - 100));
    auto hello = piece(helloFrame());
    std::string loads;
    for (int k = 0; k < 5; ++k) loads += frame(msg::LoadSavedGame, qproto::Writer().str("big"));
    std::string churn;
    for (int k = 0; k < 50; ++k)
      churn += frame(msg::QuickMatch, qproto::Writer().u8(1).u8(1).u32(7).boolean(false)) +
               frame(msg::SignOut) + signInFrame(tokens[static_cast<size_t>(k) % tokens.size()]);
    std::string spam;
    for (int k = 0; k < 3; ++k) spam += frame(msg::CreateAccount, qproto::Writer().str("Spam"));

    std::vector<Hostile> hs;
    auto add = [&](const std::string& from, int rcvbuf, bool reads,
                   std::vector<std::shared_ptr<const std::string>> p) {
      Hostile h;
      h.fd = connectFrom(port, from, rcvbuf);
      h.reads = reads;
      h.pieces = std::move(p);
      if (h.fd >= 0) hs.push_back(std::move(h));
    };
    for (int i = 0; i < 1024; ++i) add("127.0.0.2", 0, false, {hello});
    for (int i = 0; i < 1024; ++i)
      add("127.0.1." + std::to_string(i / 32 + 1), 0, false,
          {hello, piece(signInFrame(tokens[static_cast<size_t>(i) % tokens.size()])), bigShort});
    auto owner = piece(signInFrame(tokens[0]) + loads);
    for (int i = 0; i < 1024; ++i) add("127.0.2." + std::to_string(i / 32 + 1), 4096, false, {hello, owner});
    for (int i = 0; i < 512; ++i)
      add("127.0.3." + std::to_string(i / 32 + 1), 0, true,
          {hello, piece(signInFrame(tokens[static_cast<size_t>(i) % tokens.size()]) + churn)});
    for (int i = 0; i < 512; ++i) add("127.0.4." + std::to_string(i / 32 + 1), 0, true, {hello, piece(spam)});

    std::atomic<bool> stop{false};
    std::atomic<int> closedByServer{0};
    std::thread driver([&] { drive(hs, stop, closedByServer); });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double roundSeconds = 0;
    int attempts = 0;
    std::string fault;
    try {
      fault = playRound(port, roundSeconds, attempts);
    } catch (const std::exception& e) {
      fault = e.what();
    }
    // The hostile ones hold on a while longer, past the frame and sign-in times.
    std::this_thread::sleep_for(std::chrono::seconds(15));
    size_t peak = statusField(server.pid(), "VmHWM:"), now = statusField(server.pid(), "VmRSS:");
    stop = true;
    driver.join();
    for (auto& h : hs) close(h.fd);
    bool alive = server.running();

    state.counters["hostile_opened"] = static_cast<double>(hs.size());
    state.counters["hostile_closed_by_server"] = closedByServer.load();
    state.counters["rss_before_MB"] = static_cast<double>(before) / kMiB;
    state.counters["rss_peak_MB"] = static_cast<double>(peak) / kMiB;
    state.counters["rss_end_MB"] = static_cast<double>(now) / kMiB;
    state.counters["round_s"] = roundSeconds;
    state.counters["sign_in_attempts"] = attempts;
    if (!alive) fault = "the server died";
    if (fault.empty() && static_cast<double>(peak) / kMiB > boundMB)
      fault = "peak memory " + std::to_string(peak / kMiB) + " MB over the bound";
    if (!fault.empty()) state.SkipWithError(fault.c_str());
  }
}
BENCHMARK(BM_HostileLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
