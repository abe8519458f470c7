// The battle's rooms on a real quarrow-server process on loopback: many rooms of two players, each
// player sending a message of a lock's size ten times a second and beating once a second, as a game
// does. Reports the relay latency (from one player's send to the other's receipt) at p50 and p99,
// and the server's own CPU time, from which the rooms one server core carries at that rate follow.
// The same load is relayed by Redis pub/sub beside it (each player subscribed to its own channel and
// publishing to its opponent's, replies off), as the anchor the server's figure is judged against.
// Given two or more CPUs, the server (or Redis) gets the last of them and the players the rest.
//
//   room_bench [--benchmark_filter=...]     (QUARROW_ROOM_BENCH_ROOMS overrides the room counts)
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/protocol/frame.h"
#include "server/protocol/messages.h"
#include "server/protocol/room_messages.h"
#include "server/protocol/wire.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace msg = qproto::msg;

// Splits this process's CPUs: the last one for the relay's process, the rest for the players.
struct CpuSplit {
  cpu_set_t relay, players;
  bool split = false;
  CpuSplit() {
    cpu_set_t all;
    CPU_ZERO(&relay);
    CPU_ZERO(&players);
    if (sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < 2) return;
    int last = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &all)) last = c;
    players = all;
    CPU_CLR(last, &players);
    CPU_SET(last, &relay);
    split = true;
  }
};

// The relay (quarrow-server or redis-server) in its own process, so that its CPU time is its own.
struct RelayProc {
  pid_t pid = -1;
  uint16_t port = 0;
  std::string dir;
  RelayProc() {
    char tmpl[] = "/tmp/quarrow-roombench-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  RelayProc(const RelayProc&) = delete;
  ~RelayProc() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(dir);
  }
  // Starts `argv` with its standard output on a pipe, pinned as `cpus` says; returns the pipe.
  FILE* spawn(std::vector<std::string> argv, const CpuSplit& cpus) {
    int out[2];
    if (pipe(out) != 0) return nullptr;
    pid = fork();
    if (pid == 0) {
      if (cpus.split) sched_setaffinity(0, sizeof cpus.relay, &cpus.relay);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    if (cpus.split) sched_setaffinity(0, sizeof cpus.players, &cpus.players);
    return fdopen(out[0], "r");
  }
  // User and system CPU seconds the relay has used so far (`userOnly`: its own code alone).
  double cpuSeconds(bool userOnly = false) const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(s.substr(s.rfind(')') + 2));
    std::string x;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15; ++i) {
      fields >> x;
      if (i == 14) utime = std::stol(x);
      if (i == 15) stime = std::stol(x);
    }
    return static_cast<double>(utime + (userOnly ? 0 : stime)) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
};

struct QuarrowServer : RelayProc {
  QuarrowServer(size_t maxConnections, const CpuSplit& cpus) {
    FILE* f = spawn({QUARROW_SERVER_BIN, "--listen", "127.0.0.1:0", "--data-dir", dir, "--max-connections",
                     std::to_string(maxConnections)},
                    cpus);
    char line[256] = {0};
    if (f && fgets(line, sizeof line, f))
      port = static_cast<uint16_t>(std::atoi(std::strrchr(line, ':') + 1));
    if (f) fclose(f);
  }
};

// redis-server on a free loopback port, keeping nothing on disk.
struct RedisServer : RelayProc {
  RedisServer(size_t maxConnections, const CpuSplit& cpus) {
    uint16_t free = 0;
    {
      asio::io_context io;
      asio::ip::tcp::acceptor a(io, {asio::ip::make_address("127.0.0.1"), 0});
      free = a.local_endpoint().port();
    }
    FILE* f = spawn(
        {"redis-server", "--port", std::to_string(free), "--bind", "127.0.0.1", "--save", "", "--appendonly",
         "no", "--dir", dir, "--logfile", dir + "/redis.log", "--maxclients", std::to_string(maxConnections)},
        cpus);
    if (f) fclose(f);
    asio::io_context io;
    for (int i = 0; i < 100 && pid > 0; ++i) {
      asio::ip::tcp::socket probe(io);
      asio::error_code ec;
      probe.connect({asio::ip::make_address("127.0.0.1"), free}, ec);
      if (!ec) {
        port = free;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
};

// One value of Redis's protocol (RESP3) from `pos`: the position after it, or npos while it is not
// all in. The strings of a top-level aggregate go to `items`.
size_t respValue(std::string_view in, size_t pos, std::vector<std::string_view>* items) {
  size_t eol = in.find("\r\n", pos);
  if (eol == std::string_view::npos) return eol;
  char kind = in[pos];
  long n = std::atol(std::string(in.substr(pos + 1, eol - pos - 1)).c_str());
  size_t at = eol + 2;
  switch (kind) {
    case '$':
    case '=':
    case '!':
      if (n < 0) return at;
      if (in.size() < at + static_cast<size_t>(n) + 2) return std::string_view::npos;
      if (items) items->push_back(in.substr(at, static_cast<size_t>(n)));
      return at + static_cast<size_t>(n) + 2;
    case '*':
    case '>':
    case '~':
    case '%':
    case '|':
      for (long i = 0; i < (kind == '%' || kind == '|' ? 2 * n : n); ++i)
        if ((at = respValue(in, at, kind == '>' ? items : nullptr)) == std::string_view::npos) return at;
      // An attribute comes before the value it describes.
      return kind == '|' ? respValue(in, at, items) : at;
    default:
      return at;
  }
}

std::string respCommand(std::initializer_list<std::string_view> words) {
  std::string c = "*" + std::to_string(words.size()) + "\r\n";
  for (auto w : words) (c += "$" + std::to_string(w.size()) + "\r\n").append(w) += "\r\n";
  return c;
}

// One player: a connection that signs in, joins the queue and, once in a room, sends and beats. With
// `redis`, a connection to Redis that subscribes to its own channel and publishes to its opponent's
// (the player of the index next to it), with replies off so that it gets only what is relayed.
struct Player : std::enable_shared_from_this<Player> {
  asio::ip::tcp::socket sock;
  bool redis;
  std::string in;
  std::array<char, 16384> chunk{};
  std::deque<std::string> out;
  bool writing = false;
  uint32_t seq = 0;
  int stage = 0;  // 3 in a room (or subscribed)
  std::string opponentChannel;
  std::vector<double>* latencies = nullptr;
  bool measuring = false;
  Player(asio::io_context& io, bool viaRedis) : sock(io), redis(viaRedis) {}

  void send(uint16_t type, const qproto::Writer& w) { sendRaw(qproto::encodeFrame(type, ++seq, w.data())); }
  void sendRaw(std::string bytes) {
    out.push_back(std::move(bytes));
    if (!writing) writeNext();
  }
  void writeNext() {
    if (out.empty()) {
      writing = false;
      return;
    }
    writing = true;
    asio::async_write(sock, asio::buffer(out.front()),
                      [self = shared_from_this()](const asio::error_code& e, size_t) {
                        if (e) return;
                        self->out.pop_front();
                        self->writeNext();
                      });
  }
  void start(uint16_t port, int index) {
    sock.connect({asio::ip::make_address("127.0.0.1"), port});
    sock.set_option(asio::ip::tcp::no_delay(true));
    read();
    if (redis) {
      opponentChannel = "room " + std::to_string(index ^ 1);
      sendRaw(respCommand({"HELLO", "3"}) + respCommand({"SUBSCRIBE", "room " + std::to_string(index)}) +
              respCommand({"CLIENT", "REPLY", "OFF"}));
      return;
    }
    qproto::Writer h;
    h.u16(qproto::kProtocolVersion).str("room_bench");
    send(msg::Hello, h);
    qproto::Writer a;
    a.str("bench " + std::to_string(index));
    send(msg::CreateAccount, a);
    qproto::Writer q;
    q.u8(1).u8(1).u32(2).boolean(false);
    send(msg::QuickMatch, q);
  }
  void read() {
    sock.async_read_some(asio::buffer(chunk),
                         [self = shared_from_this()](const asio::error_code& e, size_t n) {
                           if (e) return;
                           self->in.append(self->chunk.data(), n);
                           if (self->redis)
                             self->pushes();
                           else
                             self->frames();
                           self->read();
                         });
  }
  void received(std::string_view data, Clock::time_point now) {
    if (!measuring || !latencies || data.size() < 13) return;
    int64_t sent = 0;
    std::memcpy(&sent, data.data() + 5, sizeof sent);
    latencies->push_back(std::chrono::duration<double, std::micro>(now.time_since_epoch()).count() -
                         static_cast<double>(sent) / 1000.0);
  }
  void frames() {
    size_t pos = 0;
    auto now = Clock::now();
    while (in.size() - pos >= 4) {
      uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(in.data() + pos));
      if (in.size() - pos < 4 + len) break;
      qproto::Frame f = qproto::decodeFrame(std::string_view(in).substr(pos + 4, len));
      pos += 4 + len;
      if (f.type == msg::RoomConnected) stage = 3;
      if (f.type == msg::RoomMessage) {
        qproto::Reader r(f.body);
        r.str(16);
        received(r.bytes(4096), now);
      }
    }
    in.erase(0, pos);
  }
  void pushes() {
    size_t pos = 0;
    auto now = Clock::now();
    while (pos < in.size()) {
      std::vector<std::string_view> items;
      size_t next = respValue(in, pos, &items);
      if (next == std::string_view::npos) break;
      if (!items.empty() && items[0] == "subscribe") stage = 3;
      if (items.size() == 3 && items[0] == "message") received(items[2], now);
      pos = next;
    }
    in.erase(0, pos);
  }
  void sendPark() {
    // A report of a locked piece, stamped with the time it leaves.
    std::string data = "PARK$";
    int64_t t = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    data.append(reinterpret_cast<const char*>(&t), sizeof t);
    data += "|0,5,3|1,5,3|2,5,3|";
    if (redis) return sendRaw(respCommand({"PUBLISH", opponentChannel, data}));
    qproto::Writer w;
    w.bytes(data);
    send(msg::RoomSend, w);
  }
  void beat() {
    if (redis) return sendRaw(respCommand({"PING"}));
    send(msg::RoomBeat, {});
  }
};

// The players' side runs on a few threads of its own, each with its share of the connections.
struct Load {
  asio::io_context io;
  std::vector<std::shared_ptr<Player>> players;
  std::vector<double> latencies;
  std::thread thread;
  std::atomic<bool> stop{false};
};
constexpr int kClientThreads = 6;

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Rooms at ten messages a second a player, for `seconds`; latency of every message and the server's
// CPU share. With `polling` the players' threads look at their connections once a millisecond
// instead of sleeping until something arrives: on loopback the kernel wakes a sleeping receiver in
// the sender's time, so with sleeping players the server's time holds the cost of waking them,
// which players on other machines never put on it (the latency then includes up to a millisecond
// of polling).
template <class Relay>
void runRooms(benchmark::State& state, bool polling) {
  const int rooms = static_cast<int>(state.range(0));
  const double seconds = 10;
  for (auto _ : state) {
    CpuSplit cpus;
    Relay server(static_cast<size_t>(rooms) * 2 + 64, cpus);
    if (!server.port) {
      state.SkipWithError("the relay did not start");
      return;
    }
    std::vector<std::unique_ptr<Load>> loads;
    for (int k = 0; k < kClientThreads; ++k) loads.push_back(std::make_unique<Load>());
    for (int i = 0; i < rooms * 2; ++i) {
      Load& l = *loads[static_cast<size_t>(i % kClientThreads)];
      auto p = std::make_shared<Player>(l.io, std::is_same_v<Relay, RedisServer>);
      p->latencies = &l.latencies;
      l.players.push_back(p);
    }
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (auto& l : loads) {
      guards.push_back(asio::make_work_guard(l->io));
      if (polling)
        l->thread = std::thread([&l = *l] {
          while (!l.stop) {
            l.io.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        });
      else
        l->thread = std::thread([&io = l->io] { io.run(); });
    }
    auto each = [&](auto f) {
      for (auto& l : loads) asio::post(l->io, [&l = *l, f] { f(l); });
    };
    // Connections come in at a pace the server's backlog allows.
    for (int i = 0; i < rooms * 2; ++i) {
      Load& l = *loads[static_cast<size_t>(i % kClientThreads)];
      asio::post(l.io, [p = l.players[static_cast<size_t>(i / kClientThreads)], port = server.port, i] {
        p->start(port, i);
      });
      if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto allIn = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < allIn) {
      int in = 0;
      for (auto& l : loads)
        for (auto& p : l->players) in += p->stage == 3;
      if (in == rooms * 2) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    each([](Load& l) {
      for (auto& p : l.players) p->measuring = true;
    });
    double cpu0 = server.cpuSeconds(), user0 = server.cpuSeconds(true);
    auto t0 = Clock::now();
    // Ten reports a second a player, each player at its own moment of every tenth of a second (slots
    // of a millisecond), and a beat a second.
    const int slots = static_cast<int>(seconds * 1000);
    for (int slot = 0; slot < slots; ++slot) {
      std::this_thread::sleep_until(t0 + std::chrono::milliseconds(slot));
      each([slot](Load& l) {
        for (size_t k = static_cast<size_t>(slot % 100); k < l.players.size(); k += 100) {
          auto& p = l.players[k];
          if (p->stage != 3) continue;
          p->sendPark();
          if ((slot / 100) % 10 == static_cast<int>(k / 100 % 10)) p->beat();
        }
      });
    }
    std::this_thread::sleep_until(t0 + std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 500));
    double cpu = server.cpuSeconds() - cpu0, user = server.cpuSeconds(true) - user0;
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    guards.clear();
    std::vector<double> lat;
    for (auto& l : loads) {
      l->stop = true;
      l->io.stop();
      l->thread.join();
      lat.insert(lat.end(), l->latencies.begin(), l->latencies.end());
    }
    state.SetIterationTime(wall);
    double expected = seconds * 10 * rooms * 2;
    state.counters["p50_us"] = percentile(lat, 0.50);
    state.counters["p99_us"] = percentile(lat, 0.99);
    state.counters["relayed_share"] = static_cast<double>(lat.size()) / expected;
    state.counters["server_core_share"] = cpu / wall;
    state.counters["rooms_per_core"] = cpu > 0 ? rooms / (cpu / wall) : 0;
    // On loopback the kernel runs the receiving side's TCP work in the sender's thread too, so the
    // server's system time holds its clients' share; its own code's time alone:
    state.counters["server_user_share"] = user / wall;
  }
}

void BM_RoomRelay(benchmark::State& state) {
  runRooms<QuarrowServer>(state, false);
}

void BM_RoomRelayPollingPlayers(benchmark::State& state) {
  runRooms<QuarrowServer>(state, true);
}

void BM_RedisRelay(benchmark::State& state) {
  runRooms<RedisServer>(state, false);
}

void BM_RedisRelayPollingPlayers(benchmark::State& state) {
  runRooms<RedisServer>(state, true);
}

std::vector<int64_t> roomCounts(std::vector<int64_t> v) {
  if (const char* e = std::getenv("QUARROW_ROOM_BENCH_ROOMS")) {
    v.clear();
    std::stringstream s(e);
    std::string x;
    while (std::getline(s, x, ',')) v.push_back(std::stoll(x));
  }
  return v;
}

const bool registered = [] {
  auto once = [](const char* name, void (*f)(benchmark::State&), int64_t rooms) {
    benchmark::RegisterBenchmark(name, f)->Arg(rooms)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kSecond);
  };
  // Each count relayed by the server and then by Redis, so that the two see the same machine.
  // The players' side costs as much as the relay's: with three CPUs, two for the players drive about
  // 2,000 rooms; the rooms a core follow from the relay's share of its own.
  for (int64_t n : roomCounts({1000, 2000})) {
    once("BM_RoomRelay", BM_RoomRelay, n);
    once("BM_RedisRelay", BM_RedisRelay, n);
  }
  for (int64_t n : roomCounts({2000})) {
    once("BM_RoomRelayPollingPlayers", BM_RoomRelayPollingPlayers, n);
    once("BM_RedisRelayPollingPlayers", BM_RedisRelayPollingPlayers, n);
  }
  return true;
}();

}  // namespace
