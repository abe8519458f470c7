// quarrow-server nodes sharing one PostgreSQL (and Redis), each a real program on a free loopback port
// with its own engines started by the test: what one node acknowledges, every node knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "server/store/database.h"
#include "server/store/pg_connection.h"
#include "server/store/redis_connection.h"
#include "server/store/sqlite_stores.h"
#include "tests/support/engine_process.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using namespace qsrv;
using qproto::Status;
namespace msg = qproto::msg;

struct Player {
  std::string token;
  int64_t id = 0;
};

Player create(WireClient& c, const std::string& name) {
  qproto::Writer w;
  w.str(name);
  Reply r = c.call(msg::CreateAccount, w);
  EXPECT_EQ(r.status, Status::Ok) << name;
  qproto::Reader b = r.reader();
  Player p;
  p.token = b.bytes(64);
  p.id = static_cast<int64_t>(b.u64());
  return p;
}

Status signIn(WireClient& c, const std::string& token) {
  qproto::Writer w;
  w.bytes(token);
  return c.call(msg::SignIn, w).status;
}

Reply post(WireClient& c, int64_t score, const std::string& board = "leaderboard_classic_rank") {
  qproto::Writer w;
  w.str(board).i64(score);
  return c.call(msg::PostScore, w);
}

struct Row {
  uint32_t rank;
  int64_t player;
  std::string name;
  int64_t score;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << "{" << r.rank << " " << r.player << " " << r.name << " " << r.score << "}";
}

struct Window {
  uint32_t total = 0;
  std::vector<Row> rows;
  bool hasOwn = false;
  uint32_t ownRank = 0;
};

Window load(WireClient& c, bool around, uint16_t count) {
  qproto::Writer w;
  w.str("leaderboard_classic_rank").u8(around ? 1 : 0).u16(count);
  Reply r = c.call(msg::LoadScores, w);
  EXPECT_EQ(r.status, Status::Ok);
  qproto::Reader b = r.reader();
  Window out;
  out.total = b.u32();
  uint16_t n = b.u16();
  for (uint16_t i = 0; i < n; ++i) {
    Row row;
    row.rank = b.u32();
    row.player = static_cast<int64_t>(b.u64());
    row.name = b.str(64);
    row.score = b.i64();
    out.rows.push_back(row);
  }
  out.hasOwn = b.boolean();
  if (out.hasOwn) {
    out.ownRank = b.u32();
    b.i64();
  }
  EXPECT_TRUE(b.done());
  return out;
}

// Three nodes on one PostgreSQL (`extra` adds Redis when a test wants it).
struct Cluster {
  PostgresProcess pg;
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<std::unique_ptr<ServerProcess>> nodes;
  std::vector<std::string> extra;

  explicit Cluster(int n, std::vector<std::string> more = {}) : extra(std::move(more)) {
    for (int i = 0; i < n; ++i) {
      dirs.push_back(std::make_unique<TempDir>());
      nodes.push_back(nullptr);
      startNode(static_cast<size_t>(i));
    }
  }
  void startNode(size_t i) {
    std::vector<std::string> args = {"--postgres", pg.url(), "--store-threads", "4"};
    args.insert(args.end(), extra.begin(), extra.end());
    nodes[i] = std::make_unique<ServerProcess>(dirs[i]->path(), 0, args);
  }
  uint16_t port(size_t i) const { return nodes[i]->port(); }
};

TEST(SharedStore, WhatOneNodeAcknowledgesEveryNodeKnows) {
  Cluster c(3);
  WireClient a(c.port(0)), b(c.port(1)), z(c.port(2));
  a.hello();
  b.hello();
  z.hello();
  Player mira = create(a, "Mira");
  Player olek = create(b, "Olek");
  EXPECT_NE(mira.id, olek.id);

  // The same account from another node, by its token alone; a wrong token nowhere.
  EXPECT_EQ(signIn(z, mira.token), Status::Ok);
  std::string wrong = mira.token;
  wrong[5] = static_cast<char>(wrong[5] ^ 1);
  WireClient w(c.port(1));
  w.hello();
  EXPECT_EQ(signIn(w, wrong), Status::UnknownToken);

  // A best score counts once, whichever node it went to; equal scores share a rank, earlier first.
  EXPECT_TRUE(post(a, 500).reader().boolean());
  Reply again = post(z, 400);  // Mira again, lower, through the third node
  qproto::Reader ra = again.reader();
  EXPECT_FALSE(ra.boolean());
  EXPECT_EQ(ra.u32(), 1u);
  EXPECT_EQ(ra.i64(), 500);
  Reply tie = post(b, 500);
  qproto::Reader rt = tie.reader();
  EXPECT_TRUE(rt.boolean());
  EXPECT_EQ(rt.u32(), 1u);
  const std::vector<Row> expected = {{1, mira.id, "Mira", 500}, {1, olek.id, "Olek", 500}};
  for (WireClient* cl : {&a, &b, &z}) EXPECT_EQ(load(*cl, false, 10).rows, expected);

  // A renamed account shows its new name on the other nodes' boards.
  qproto::Writer rename;
  rename.str("Olek II");
  EXPECT_EQ(b.call(msg::SetDisplayName, rename).status, Status::Ok);
  EXPECT_EQ(load(a, false, 10).rows[1].name, "Olek II");

  // The saved game made on one node is the one another node loads.
  qproto::Writer save;
  save.str("slot").str("level 40").u64(90000).bytes("").bytes(std::string("\0\1\2data", 7));
  ASSERT_EQ(a.call(msg::CommitSavedGame, save).status, Status::Ok);
  qproto::Writer name;
  name.str("slot");
  Reply loaded = z.call(msg::LoadSavedGame, name);
  ASSERT_EQ(loaded.status, Status::Ok);
  qproto::Reader rl = loaded.reader();
  EXPECT_EQ(rl.str(64), "slot");
  EXPECT_EQ(rl.str(512), "level 40");
  rl.u64();
  EXPECT_EQ(rl.u64(), 90000u);
  EXPECT_EQ(rl.bytes(1 << 20), "");
  EXPECT_EQ(rl.bytes(1 << 20), std::string("\0\1\2data", 7));

  // Steps added on two nodes at once all count (the row is locked, not overwritten).
  std::vector<std::thread> adders;
  for (size_t n = 0; n < 3; ++n)
    adders.emplace_back([&, n] {
      WireClient cl(c.port(n));
      cl.hello();
      ASSERT_EQ(signIn(cl, mira.token), Status::Ok);
      for (int i = 0; i < 10; ++i) {
        qproto::Writer inc;
        inc.str("achievement_line1x100").u32(1);
        ASSERT_EQ(cl.call(msg::IncrementAchievement, inc).status, Status::Ok);
      }
    });
  for (auto& t : adders) t.join();
  Reply all = b.call(msg::LoadAchievements);  // Olek's: untouched
  ASSERT_EQ(all.status, Status::Ok);
  Reply mine = a.call(msg::LoadAchievements);
  qproto::Reader rm = mine.reader();
  uint16_t n = rm.u16();
  bool seen = false;
  for (uint16_t i = 0; i < n; ++i) {
    std::string id = rm.str(64);
    rm.u32();
    uint32_t steps = rm.u32();
    rm.boolean();
    rm.u64();
    if (id == "achievement_line1x100") {
      EXPECT_EQ(steps, 30u);
      seen = true;
    }
  }
  EXPECT_TRUE(seen);

  // Only token hashes are stored.
  PgConnection db(c.pg.url());
  PgRows hashes = db.exec("SELECT token_hash FROM accounts");
  for (int i = 0; i < hashes.size(); ++i) {
    EXPECT_NE(hashes.bytes(i, 0), mira.token);
    EXPECT_NE(hashes.bytes(i, 0), olek.token);
  }
}

TEST(SharedStore, WhilePostgresIsDownRequestsFailCleanlyAndWorkAgainAfter) {
  Cluster c(1);
  WireClient a(c.port(0));
  a.hello();
  Player mira = create(a, "Mira");
  ASSERT_EQ(post(a, 10).status, Status::Ok);

  c.pg.stop(SIGKILL);
  // Never a false yes: the store could not do it, and says so; the connection stays.
  for (int score : {20, 30}) EXPECT_EQ(post(a, score).status, Status::ServerError);
  EXPECT_EQ(a.call(msg::Ping).status, Status::Ok);

  c.pg.start();
  Status st = Status::ServerError;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (st != Status::Ok && std::chrono::steady_clock::now() < end) {
    st = post(a, 40).status;
    if (st != Status::Ok) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(st, Status::Ok);
  Window w = load(a, false, 5);
  ASSERT_EQ(w.rows.size(), 1u);
  EXPECT_EQ(w.rows[0].score, 40);  // neither 20 nor 30 was stored behind the refusal
  EXPECT_EQ(w.rows[0].player, mira.id);
}

TEST(SharedStore, NodesKilledDuringPostsAndSavesLoseNoAcknowledgedWrite) {
  Cluster c(2);
  const int kPlayers = 6;
  std::vector<Player> players;
  for (int i = 0; i < kPlayers; ++i) {
    WireClient setup(c.port(0));
    setup.hello();
    players.push_back(create(setup, "K" + std::to_string(i)));
  }
  // Highest score and saved play time each player was told were stored.
  std::vector<std::atomic<int64_t>> ackedScore(kPlayers), ackedSave(kPlayers);

  const int kKills = 50;
  for (int round = 0; round < kKills; ++round) {
    size_t victim = static_cast<size_t>(round % 2);
    std::atomic<bool> go{true};
    std::vector<std::thread> writers;
    for (int p = 0; p < kPlayers; ++p)
      writers.emplace_back([&, p] {
        try {
          WireClient cl(c.port(static_cast<size_t>(p) % 2));
          cl.hello();
          if (signIn(cl, players[static_cast<size_t>(p)].token) != Status::Ok) return;
          while (go) {
            int64_t next = ackedScore[static_cast<size_t>(p)] + 1;
            if (post(cl, next).status == Status::Ok) ackedScore[static_cast<size_t>(p)] = next;
            int64_t played = ackedSave[static_cast<size_t>(p)] + 1;
            qproto::Writer save;
            save.str("s").str("").u64(static_cast<uint64_t>(played)).bytes("").bytes("x");
            if (cl.call(msg::CommitSavedGame, save).status == Status::Ok)
              ackedSave[static_cast<size_t>(p)] = played;
          }
        } catch (const std::exception&) {
          // The node went down under this writer: what it had acknowledged is counted already.
        }
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    c.nodes[victim]->stop(SIGKILL);
    go = false;
    for (auto& t : writers) t.join();
    c.startNode(victim);
  }

  PgConnection db(c.pg.url());
  for (int p = 0; p < kPlayers; ++p) {
    EXPECT_GT(ackedScore[static_cast<size_t>(p)], 0) << "no post of player " << p << " was acknowledged";
    const PgParam id = PgParam::number(players[static_cast<size_t>(p)].id);
    PgRows s = db.exec("SELECT score FROM scores WHERE player = $1", {id});
    PgRows g = db.exec("SELECT played FROM saved_games WHERE player = $1", {id});
    ASSERT_EQ(s.size(), ackedScore[static_cast<size_t>(p)] > 0 ? 1 : 0);
    if (s.size()) {
      EXPECT_GE(s.integer(0, 0), ackedScore[static_cast<size_t>(p)]) << p;
    }
    if (g.size()) {
      EXPECT_GE(g.integer(0, 0), ackedSave[static_cast<size_t>(p)]) << p;
    }
    EXPECT_EQ(g.size(), ackedSave[static_cast<size_t>(p)] > 0 ? 1 : 0);
  }
}

// 200 players on three nodes with the boards in Redis: every node answers the ranks the record makes,
// ties listed by post order; a Redis emptied by a restart is rebuilt by the node that finds it so.
struct BoardCluster : Cluster {
  RedisProcess redis;
  BoardCluster() : Cluster(0) {
    extra = {"--redis", redis.address()};
    for (int i = 0; i < 3; ++i) {
      dirs.push_back(std::make_unique<TempDir>());
      nodes.push_back(nullptr);
      startNode(static_cast<size_t>(i));
    }
  }
};

struct Posted {
  int64_t id;
  std::string name;
  int64_t score;
};

// The board as the rules make it from the posts in their order: best first, earlier post first.
std::vector<Row> expectedBoard(const std::vector<Posted>& inOrder) {
  std::vector<Posted> sorted = inOrder;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Posted& a, const Posted& b) { return a.score > b.score; });
  std::vector<Row> rows;
  for (size_t i = 0; i < sorted.size(); ++i) {
    uint32_t rank =
        i > 0 && sorted[i].score == sorted[i - 1].score ? rows.back().rank : static_cast<uint32_t>(i + 1);
    rows.push_back({rank, sorted[i].id, sorted[i].name, sorted[i].score});
  }
  return rows;
}

TEST(SharedBoards, TwoHundredPlayersOnThreeNodesSeeTheSameRanks) {
  BoardCluster c;
  const int kPlayers = 200;
  std::vector<std::unique_ptr<WireClient>> clients;
  std::vector<Posted> posts;
  for (int i = 0; i < kPlayers; ++i) {
    clients.push_back(std::make_unique<WireClient>(c.port(static_cast<size_t>(i) % 3)));
    clients.back()->hello();
    std::string name = "P" + std::to_string(i);
    Player p = create(*clients.back(), name);
    // Few distinct scores, so most rows tie with others posted on other nodes.
    int64_t score = (i * 37) % 23 * 100;
    Reply r = post(*clients.back(), score);
    ASSERT_EQ(r.status, Status::Ok);
    posts.push_back({p.id, name, score});
  }
  // A lower post changes nothing; a higher one moves the player behind those who reached it first.
  ASSERT_FALSE(post(*clients[5], -1).reader().boolean());
  ASSERT_TRUE(post(*clients[7], 2200).reader().boolean());
  posts.push_back(posts[7]);
  posts.back().score = 2200;
  posts.erase(posts.begin() + 7);
  const std::vector<Row> expected = expectedBoard(posts);

  for (size_t node = 0; node < 3; ++node) {
    WireClient& cl = *clients[node];  // players 0, 1, 2 sit on nodes 0, 1, 2
    Window top = load(cl, false, 100);
    EXPECT_EQ(top.total, static_cast<uint32_t>(kPlayers));
    EXPECT_EQ(top.rows, std::vector<Row>(expected.begin(), expected.begin() + 100)) << "node " << node;
  }
  // Player-centred windows: the same rows wherever asked, shifted at the bottom edge.
  for (int i : {0, 7, 100, 199}) {
    Window around = load(*clients[static_cast<size_t>(i)], true, 11);
    auto at = std::find_if(expected.begin(), expected.end(),
                           [&](const Row& r) { return r.name == "P" + std::to_string(i); });
    ASSERT_NE(at, expected.end());
    size_t pos = static_cast<size_t>(at - expected.begin());
    size_t from = std::min(pos > 5 ? pos - 5 : 0, expected.size() - 11);
    EXPECT_EQ(around.rows, std::vector<Row>(expected.begin() + static_cast<std::ptrdiff_t>(from),
                                            expected.begin() + static_cast<std::ptrdiff_t>(from + 11)))
        << "P" << i;
    EXPECT_EQ(around.ownRank, at->rank);
  }

  // Redis restarts empty: meanwhile the answer is "could not do that now", then the board comes back
  // whole from the record, built by the node that finds it empty.
  {
    RedisConnection probe(c.redis.address());
    EXPECT_GT(probe.command({"DBSIZE"}).integer, 0);
  }
  c.redis.stop(SIGKILL);
  EXPECT_EQ(post(*clients[1], 5000).status, Status::ServerError);
  c.redis.start();
  // Each worker of each node finds its connection gone and makes a new one (a worker that tried while
  // Redis was down waits out its backoff first).
  auto loadWhenUp = [](WireClient& cl) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      qproto::Writer w;
      w.str("leaderboard_classic_rank").u8(0).u16(100);
      if (cl.call(msg::LoadScores, w).status == Status::Ok || std::chrono::steady_clock::now() > end)
        return load(cl, false, 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  };
  // Player 1's 5000 may or may not have reached the record before Redis failed; either way every
  // node agrees with the record.
  PgConnection db(c.pg.url());
  bool stored =
      db.exec("SELECT 1 FROM scores WHERE player = $1 AND score = 5000", {PgParam::number(posts[1].id)})
          .size() == 1;
  std::vector<Posted> now = posts;
  if (stored) now[1].score = 5000;
  const std::vector<Row> after = expectedBoard(now);
  for (size_t node = 0; node < 3; ++node)
    EXPECT_EQ(loadWhenUp(*clients[node]).rows, std::vector<Row>(after.begin(), after.begin() + 100));

  // --rebuild-boards mends a board that went wrong.
  RedisConnection r(c.redis.address());
  r.command({"ZADD", "quarrow:board:{leaderboard_classic_rank}", "-99999", "0000000000000000:424242"});
  int st = waitFor(
      spawn({QUARROW_SERVER_BIN, "--postgres", c.pg.url(), "--redis", c.redis.address(), "--rebuild-boards"},
            RunAs::self(), "/dev/null"));
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(load(*clients[0], false, 100).rows, std::vector<Row>(after.begin(), after.begin() + 100));
}

TEST(SharedStore, SchemasAreNumberedAndANewerOneIsRefused) {
  // PostgreSQL: nodes starting together take each step once.
  PostgresProcess pg;
  {
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::thread> starts;
    for (int i = 0; i < 3; ++i) dirs.push_back(std::make_unique<TempDir>());
    nodes.resize(3);
    std::atomic<int> started{0};
    for (size_t i = 0; i < 3; ++i)
      starts.emplace_back([&, i] {
        try {
          nodes[i] = std::make_unique<ServerProcess>(dirs[i]->path(), 0,
                                                     std::vector<std::string>{"--postgres", pg.url()});
          ++started;
        } catch (const std::exception&) {
        }
      });
    for (auto& t : starts) t.join();
    EXPECT_EQ(started, 3);
  }
  PgConnection db(pg.url());
  EXPECT_EQ(db.exec("SELECT count(*), max(version) FROM schema_version").integer(0, 0),
            db.exec("SELECT max(version) FROM schema_version").integer(0, 0));
  db.exec("INSERT INTO schema_version(version, applied) VALUES(999, 0)");
  TempDir d;
  EXPECT_THROW(ServerProcess(d.path(), 0, {"--postgres", pg.url()}), std::runtime_error);

  // SQLite: a file made before the numbering opens and is numbered; a newer one is refused.
  TempDir old;
  {
    Database f(old.path() + "/quarrow-server.db");
    f.exec(
        "CREATE TABLE accounts (id INTEGER PRIMARY KEY, token_hash BLOB NOT NULL UNIQUE, name TEXT NOT NULL,"
        " created INTEGER NOT NULL);"
        "INSERT INTO accounts VALUES(7, x'00', 'Old Timer', 0)");
  }
  { ServerProcess s(old.path()); }
  {
    Database f(old.path() + "/quarrow-server.db");
    EXPECT_EQ(sqliteSchemaVersion(f), 2);
    Statement& q = f.prepare("SELECT name FROM accounts WHERE id = 7");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text(0), "Old Timer");
    q.reset();
    f.exec("PRAGMA user_version = 99");
  }
  EXPECT_THROW(ServerProcess(old.path()), std::runtime_error);
}

}  // namespace
