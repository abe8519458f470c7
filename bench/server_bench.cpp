// quarrow-server on one core (its one thread, in this process on loopback): sign-ins, score posts
// and rank queries a second, with requests pipelined on a few connections, and the time of one
// rank query on a board of a million scores; score posts and the rank query again on the shared store
// of several nodes (PostgreSQL and Redis).
#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/core/server.h"
#include "server/core/sha256.h"
#include "server/embedded_server.h"
#include "server/store/database.h"
#include "server/store/pg_stores.h"
#include "server/store/redis_boards.h"
#include "server/store/store_choice.h"
#include "tests/support/engine_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
namespace msg = qproto::msg;

constexpr int kConnections = 8;
constexpr int kPipelined = 64;  // requests in flight on each connection

qsrv::Limits unlimited() {
  qsrv::Limits l;
  l.framesPerSecond = l.frameBurst = 1e12;
  l.bytesPerSecond = l.byteBurst = 1e15;
  l.maxSignInFailures = 1 << 30;
  l.maxAccountsPerConnection = 1 << 30;
  l.memoryBudget = size_t(1) << 40;
  l.bytesPerMinute = 1e18;
  return l;
}

struct Player {
  std::unique_ptr<WireClient> wire;
  std::string token;
};

std::vector<Player> players(uint16_t port) {
  std::vector<Player> out;
  for (int i = 0; i < kConnections; ++i) {
    Player p{std::make_unique<WireClient>(port), ""};
    p.wire->hello();
    qproto::Writer w;
    w.str("Bench " + std::to_string(i));
    Reply r = p.wire->call(msg::CreateAccount, w);
    p.token = r.reader().bytes(32);
    out.push_back(std::move(p));
  }
  return out;
}

// Sends kPipelined frames of `make(i)` on every connection, then reads every reply.
template <class Make>
void roundOfRequests(std::vector<Player>& ps, uint16_t type, Make make) {
  for (auto& p : ps) {
    std::string burst;
    for (int i = 0; i < kPipelined; ++i)
      burst += qproto::encodeFrame(type, static_cast<uint32_t>(i + 1), make(i));
    p.wire->sendRaw(burst);
  }
  for (auto& p : ps)
    for (int i = 0; i < kPipelined; ++i)
      if (!p.wire->readFrame()) throw std::runtime_error("no reply");
}

void BM_SignIns(benchmark::State& state) {
  TempDir dir;
  qsrv::EmbeddedServer server(qsrv::databasePathIn(dir.path()), qsrv::defaultGamesConfig(), 0, unlimited());
  auto ps = players(server.port());
  for (auto _ : state)
    for (auto& p : ps) {
      std::string burst;
      qproto::Writer w;
      w.bytes(p.token);
      for (int i = 0; i < kPipelined; ++i)
        burst += qproto::encodeFrame(msg::SignIn, static_cast<uint32_t>(i + 1), w.data());
      p.wire->sendRaw(burst);
      for (int i = 0; i < kPipelined; ++i) p.wire->readFrame();
    }
  state.SetItemsProcessed(state.iterations() * kConnections * kPipelined);
}
BENCHMARK(BM_SignIns)->UseRealTime();

void BM_ScorePosts(benchmark::State& state) {
  TempDir dir;
  qsrv::EmbeddedServer server(qsrv::databasePathIn(dir.path()), qsrv::defaultGamesConfig(), 0, unlimited());
  auto ps = players(server.port());
  int64_t score = 0;
  for (auto _ : state)
    // Every post a new best: each one is a committed write.
    roundOfRequests(ps, msg::PostScore, [&](int) {
      qproto::Writer w;
      w.str("leaderboard_classic_rank").i64(++score);
      return w.take();
    });
  state.SetItemsProcessed(state.iterations() * kConnections * kPipelined);
}
BENCHMARK(BM_ScorePosts)->UseRealTime();

// A board of `n` players with spread scores, written straight into a fresh database.
void fillBoard(const std::string& dbPath, int n) {
  qsrv::Database db(dbPath);
  db.exec(
      "CREATE TABLE accounts (id INTEGER PRIMARY KEY, token_hash BLOB NOT NULL UNIQUE, name TEXT NOT NULL,"
      " created INTEGER NOT NULL)");
  db.exec(
      "CREATE TABLE scores (board TEXT NOT NULL, player INTEGER NOT NULL REFERENCES accounts(id), score "
      "INTEGER "
      "NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (board, player)) WITHOUT ROWID");
  qsrv::Database::Transaction t(db);
  for (int i = 1; i <= n; ++i) {
    auto h = qsrv::sha256(std::to_string(i));
    db.prepare("INSERT INTO accounts(id, token_hash, name, created) VALUES(?, ?, ?, 0)")
        .bind(1, i)
        .bindBlob(2, std::string_view(reinterpret_cast<const char*>(h.data()), h.size()))
        .bind(3, "P" + std::to_string(i))
        .run();
    db.prepare("INSERT INTO scores(board, player, score, seq) VALUES('leaderboard_classic_rank', ?, ?, ?)")
        .bind(1, i)
        .bind(2, static_cast<int64_t>((i * 7919LL) % 5000000))
        .bind(3, i)
        .run();
  }
  t.commit();
}

struct MillionBoard {
  TempDir dir;
  std::unique_ptr<qsrv::EmbeddedServer> server;
  std::vector<Player> ps;
  MillionBoard() {
    fillBoard(qsrv::databasePathIn(dir.path()), 1000000);
    server = std::make_unique<qsrv::EmbeddedServer>(qsrv::databasePathIn(dir.path()),
                                                    qsrv::defaultGamesConfig(), 0, unlimited());
    ps = players(server->port());
    // Each bench player in the middle of the board.
    for (auto& p : ps) {
      qproto::Writer w;
      w.str("leaderboard_classic_rank").i64(2500000);
      p.wire->call(msg::PostScore, w);
    }
  }
};

MillionBoard& millionBoard() {
  static MillionBoard b;
  return b;
}

std::string rankQuery(int rows) {
  qproto::Writer w;
  w.str("leaderboard_classic_rank").u8(1).u16(static_cast<uint16_t>(rows));
  return w.take();
}

// One player-centred rank query, waited for: the time a player waits for a rank.
void BM_RankQueryOnAMillion(benchmark::State& state) {
  MillionBoard& b = millionBoard();
  const std::string q = rankQuery(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    b.ps[0].wire->sendRaw(qproto::encodeFrame(msg::LoadScores, 1, q));
    b.ps[0].wire->readFrame();
  }
}
BENCHMARK(BM_RankQueryOnAMillion)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Rank queries a second, pipelined, on the same board.
void BM_RankQueries(benchmark::State& state) {
  MillionBoard& b = millionBoard();
  const std::string q = rankQuery(1);
  for (auto _ : state) roundOfRequests(b.ps, msg::LoadScores, [&](int) { return q; });
  state.SetItemsProcessed(state.iterations() * kConnections * kPipelined);
}
BENCHMARK(BM_RankQueries)->UseRealTime();

// The same on the shared store of several nodes: a node of quarrow-server in this process on
// PostgreSQL (the records; every post committed there) and Redis (the boards), both started on free
// loopback ports. Beside the embedded figures above, in the same run.
struct SharedNode {
  asio::io_context io;
  std::unique_ptr<qsrv::Server> server;
  std::thread thread;
  uint16_t port = 0;
  SharedNode(const std::string& postgres, const std::string& redis) {
    qsrv::StoreOptions o;
    o.postgres = postgres;
    o.redis = redis;
    server = std::make_unique<qsrv::Server>(io, qsrv::chooseStore(o, qsrv::defaultGamesConfig()),
                                            qsrv::defaultGamesConfig(), unlimited());
    port = server->listen({asio::ip::address_v4::loopback(), 0}).port();
    thread = std::thread([this] { io.run(); });
  }
  ~SharedNode() {
    asio::post(io, [this] {
      server->stop();
      io.stop();
    });
    thread.join();
  }
};

struct Engines {
  PostgresProcess pg;
  RedisProcess redis;
};

Engines& engines() {
  static Engines e;
  return e;
}

void BM_SharedScorePosts(benchmark::State& state) {
  Engines& e = engines();
  SharedNode node(e.pg.url(), e.redis.address());
  auto ps = players(node.port);
  int64_t score = 0;
  for (auto _ : state)
    roundOfRequests(ps, msg::PostScore, [&](int) {
      qproto::Writer w;
      w.str("leaderboard_classic_rank").i64(++score);
      return w.take();
    });
  state.SetItemsProcessed(state.iterations() * kConnections * kPipelined);
}
BENCHMARK(BM_SharedScorePosts)->UseRealTime();

// A million scores in PostgreSQL (accounts numbered after the posting bench's), the board built from them in
// Redis, as --rebuild-boards does.
struct SharedMillionBoard {
  std::unique_ptr<SharedNode> node;
  std::vector<Player> ps;
  SharedMillionBoard() {
    Engines& e = engines();
    {
      qsrv::PgConnection c(e.pg.url());
      qsrv::migratePostgres(c);
      c.script(
          "INSERT INTO accounts(id, token_hash, name, created) SELECT i, sha256(('m' || i)::bytea), 'P' || "
          "i, 0"
          " FROM generate_series(1000001, 2000000) i;"
          "SELECT setval('accounts_id_seq', 2000000);"
          "INSERT INTO scores(board, player, score, seq) SELECT 'leaderboard_classic_rank', i, (i::bigint * "
          "7919) % 5000000,"
          " nextval('score_seq') FROM generate_series(1000001, 2000000) i;");
      qsrv::PgStoreSet set(e.pg.url(), e.redis.address());
      set.redisBoards()->rebuild("leaderboard_classic_rank");
    }
    node = std::make_unique<SharedNode>(e.pg.url(), e.redis.address());
    ps = players(node->port);
    for (auto& p : ps) {
      qproto::Writer w;
      w.str("leaderboard_classic_rank").i64(2500000);
      p.wire->call(msg::PostScore, w);
    }
  }
};

SharedMillionBoard& sharedMillionBoard() {
  static SharedMillionBoard b;
  return b;
}

void BM_SharedRankQueryOnAMillion(benchmark::State& state) {
  SharedMillionBoard& b = sharedMillionBoard();
  const std::string q = rankQuery(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    b.ps[0].wire->sendRaw(qproto::encodeFrame(msg::LoadScores, 1, q));
    b.ps[0].wire->readFrame();
  }
}
BENCHMARK(BM_SharedRankQueryOnAMillion)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
