// The battle's quick match across three quarrow-server nodes sharing one Redis and one PostgreSQL:
// two players on different nodes meet on one by a ticket, seats count across nodes, a node that dies
// ends its rooms as disconnects while the others go on, and a Redis restart fails requests cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "server/store/pg_connection.h"
#include "tests/support/engine_process.h"
#include "tests/support/room_player.h"
#include "tests/support/server_process.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
using qproto::Status;
namespace msg = qproto::msg;
using namespace std::chrono_literals;

struct SharedRooms : ::testing::Test {
  PostgresProcess pg;
  RedisProcess redis;
  std::vector<std::unique_ptr<TempDir>> dirs;
  std::vector<std::unique_ptr<ServerProcess>> nodes;

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      dirs.push_back(std::make_unique<TempDir>());
      nodes.push_back(std::make_unique<ServerProcess>(
          dirs.back()->path(), 0,
          std::vector<std::string>{"--postgres", pg.url(), "--redis", redis.address(), "--store-threads", "2",
                                   "--bot-wait", "1"}));
    }
  }
  uint16_t port(size_t i) const { return nodes[i]->port(); }
  std::string address(size_t i) const { return "127.0.0.1:" + std::to_string(port(i)); }
};

struct Ticket {
  std::string node, ticket;
};

std::optional<Ticket> roomAt(Player& p, std::chrono::milliseconds within = 5s) {
  auto body = p.notice(msg::RoomAt, within);
  if (!body) return std::nullopt;
  qproto::Reader r(*body);
  Ticket t;
  t.node = r.str(qproto::kNodeAddressBytes);
  t.ticket = r.str(qproto::kTicketBytes);
  if (!r.done()) return std::nullopt;
  return t;
}

Status redeem(WireClient& c, const std::string& node, const std::string& ticket) {
  qproto::Writer w;
  w.str(node).str(ticket);
  return c.call(msg::RoomAt, w).status;
}

// What a game does with "room at NODE with TICKET": a connection of its own to that node, signed in
// to the same account, seated with the ticket.
Player visit(uint16_t port, const Player& home, const Ticket& t) {
  Player p(signedIn(port, home.token), home.token);
  EXPECT_EQ(redeem(*p.c, t.node, t.ticket), Status::Ok);
  return p;
}

Status quickMatchOn(WireClient& c) {
  qproto::Writer w;
  w.u8(1).u8(1).u32(2).boolean(false);
  return c.call(msg::QuickMatch, w).status;
}

// Messages from one to the other arrive whole and in order.
void playRound(Player& from, Player& to, const std::string& tag) {
  for (int i = 0; i < 20; ++i) from.send(tag + std::to_string(i));
  for (int i = 0; i < 20; ++i) {
    auto body = to.notice(msg::RoomMessage);
    ASSERT_TRUE(body) << tag << i;
    qproto::Reader r(*body);
    r.str(16);
    EXPECT_EQ(r.bytes(4096), tag + std::to_string(i));
  }
}

TEST_F(SharedRooms, PlayersOnTwoNodesMeetOnOneByATicketPlayARoundAndAReplay) {
  Player alice(port(0), "Alice"), bob(port(1), "Bob"), carol(port(0), "Carol");
  ASSERT_EQ(alice.quickMatch(), Status::Ok);
  ASSERT_EQ(bob.quickMatch(), Status::Ok);
  // The room is on Alice's node: she waited longer. Bob is sent there; Alice waits for him.
  auto at = roomAt(bob);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->node, address(0));
  EXPECT_FALSE(alice.notice(msg::RoomConnected, 300ms));

  // The ticket is Bob's, for that node, and only right as it was given.
  struct Wrong {
    const char* what;
    size_t node;
    const std::string* token;
    std::string nodeName, ticket;
  } wrongs[] = {
      {"another node", 2, &bob.token, at->node, at->ticket},
      {"another node's name", 0, &bob.token, address(2), at->ticket},
      {"another account", 0, &carol.token, at->node, at->ticket},
      {"another ticket", 0, &bob.token, at->node, std::string(at->ticket.size(), '0')},
  };
  for (const Wrong& w : wrongs) {
    auto c = signedIn(port(w.node), *w.token);
    EXPECT_EQ(redeem(*c, w.nodeName, w.ticket), Status::NotFound) << w.what;
  }
  Player bobThere = visit(port(0), bob, *at);
  Connected ca = connected(alice), cb = connected(bobThere);
  ASSERT_TRUE(ca.ok && cb.ok);
  EXPECT_EQ(ca.otherName, "Bob");
  EXPECT_EQ(cb.otherName, "Alice");
  {
    auto again = signedIn(port(0), bob.token);
    EXPECT_EQ(redeem(*again, at->node, at->ticket), Status::NotFound) << "a ticket is used once";
  }
  playRound(alice, bobThere, "A");
  playRound(bobThere, alice, "B");

  // The round ends; the replay is a new quick match of both, this time with Bob waiting first.
  ASSERT_EQ(bobThere.c->call(msg::LeaveRoom).status, Status::Ok);
  EXPECT_TRUE(alice.notice(msg::ParticipantLeft));
  ASSERT_EQ(alice.c->call(msg::LeaveRoom).status, Status::Ok);
  ASSERT_EQ(bob.quickMatch(), Status::Ok);
  ASSERT_EQ(alice.quickMatch(), Status::Ok);
  auto back = roomAt(alice);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->node, address(1));
  Player aliceThere = visit(port(1), alice, *back);
  ASSERT_TRUE(connected(bob).ok && connected(aliceThere).ok);
  playRound(bob, aliceThere, "C");
  // A disconnect: Alice's game closes its room connection, and Bob is told at once.
  aliceThere.c.reset();
  EXPECT_TRUE(bob.notice(msg::PeersDisconnected, 2s));
}

TEST_F(SharedRooms, ADeadNodesRoomsEndAsDisconnectsWithinFiveSecondsAndTheOthersGoOn) {
  Player alice(port(0), "Alice"), bob(port(1), "Bob"), carol(port(2), "Carol"), dan(port(2), "Dan");
  alice.quickMatch();
  bob.quickMatch();
  auto at = roomAt(bob);
  ASSERT_TRUE(at);
  Player bobThere = visit(port(0), bob, *at);
  ASSERT_TRUE(connected(alice).ok && connected(bobThere).ok);
  carol.quickMatch();
  dan.quickMatch();
  ASSERT_TRUE(connected(carol).ok && connected(dan).ok);
  // Erin waits on the node that dies.
  Player erin(port(0), "Erin");
  ASSERT_EQ(erin.quickMatch(), Status::Ok);
  std::this_thread::sleep_for(300ms);

  nodes[0]->stop(SIGKILL);
  auto killed = Clock::now();
  // Bob's game hears it on the connection to his own node, as his opponent gone.
  std::optional<std::string> gone;
  while (!gone && Clock::now() - killed < 6s) {
    carol.beat();
    dan.beat();
    gone = bob.notice(msg::PeersDisconnected, 250ms);
  }
  ASSERT_TRUE(gone);
  EXPECT_LT(Clock::now() - killed, 5s);
  // The round on the third node goes on.
  playRound(carol, dan, "D");
  playRound(dan, carol, "E");

  // Erin's entry went with her node: the next two players meet each other.
  Player fay(port(1), "Fay"), gus(port(2), "Gus");
  ASSERT_EQ(fay.quickMatch(), Status::Ok);
  EXPECT_FALSE(roomAt(fay, 600ms));
  ASSERT_EQ(gus.quickMatch(), Status::Ok);
  auto fg = roomAt(gus);
  ASSERT_TRUE(fg);
  EXPECT_EQ(fg->node, address(1));
}

TEST_F(SharedRooms, ANodeStoppedBySigtermLeavesTheQueueAtOnce) {
  // Erin waits on the node that stops. Once it has gone, no one is paired with her entry, not even
  // in the two seconds its presence would have lasted.
  Player erin(port(0), "Erin");
  ASSERT_EQ(erin.quickMatch(), Status::Ok);
  std::this_thread::sleep_for(300ms);
  auto stopping = Clock::now();
  int status = nodes[0]->stop(SIGTERM);
  EXPECT_LT(Clock::now() - stopping, 5s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Player fay(port(1), "Fay"), gus(port(2), "Gus");
  ASSERT_EQ(fay.quickMatch(), Status::Ok);
  EXPECT_FALSE(roomAt(fay, 600ms));
  ASSERT_EQ(gus.quickMatch(), Status::Ok);
  auto fg = roomAt(gus);
  ASSERT_TRUE(fg);
  EXPECT_EQ(fg->node, address(1));
}

TEST_F(SharedRooms, SeatsPerAccountCountAcrossNodesAndComeBackWhenGiven) {
  Player alice(port(0), "Alice");
  ASSERT_EQ(alice.quickMatch(), Status::Ok);
  auto second = signedIn(port(1), alice.token);
  EXPECT_EQ(quickMatchOn(*second), Status::Ok);
  auto third = signedIn(port(2), alice.token);
  EXPECT_EQ(quickMatchOn(*third), Status::Busy);
  // Never paired with herself, on whichever nodes she waits.
  EXPECT_FALSE(alice.notice(msg::RoomAt, 600ms));
  second.reset();
  Status s = Status::Busy;
  for (auto end = Clock::now() + 3s; s == Status::Busy && Clock::now() < end;
       std::this_thread::sleep_for(50ms))
    s = quickMatchOn(*third);
  EXPECT_EQ(s, Status::Ok);
}

TEST_F(SharedRooms, PlayersOnDifferentNodesArePairedByRatingWithinAWideningWindow) {
  Player cat(port(0), "Cat"), ann(port(1), "Ann"), ben(port(2), "Ben"), dan(port(2), "Dan");
  qsrv::PgConnection db(pg.url());
  for (auto [name, rating] : {std::pair{"Ann", "1500"}, {"Ben", "1560"}, {"Cat", "1900"}, {"Dan", "2200"}})
    db.exec(
        "INSERT INTO battle_ratings(player, rating, deviation, volatility, rounds) "
        "SELECT id, $2, 80, 0.06, 10 FROM accounts WHERE name = $1",
        {qsrv::PgParam::text(name), qsrv::PgParam::text(rating)});
  auto catSince = Clock::now();
  ASSERT_EQ(cat.quickMatch(), Status::Ok);
  ASSERT_EQ(ann.quickMatch(), Status::Ok);
  EXPECT_FALSE(roomAt(ann, 300ms)) << "400 apart: not at once";
  ASSERT_EQ(ben.quickMatch(), Status::Ok);
  auto at = roomAt(ben);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->node, address(1)) << "with Ann, on her node, though Cat has waited longer";
  // 300 apart: the window reaches that once Cat has waited 3 s.
  ASSERT_EQ(dan.quickMatch(), Status::Ok);
  auto cd = roomAt(dan, 6s);
  ASSERT_TRUE(cd);
  EXPECT_EQ(cd->node, address(0));
  EXPECT_GE(Clock::now() - catSince, 2900ms);
}

TEST_F(SharedRooms, ABotOnAnotherNodeComesOnlyAfterTheWait) {
  Player alice(port(0), "Alice"), bot(port(2), "Bot");
  ASSERT_EQ(alice.quickMatch(), Status::Ok);
  auto queuedAt = Clock::now();
  ASSERT_EQ(bot.quickMatch(true), Status::Ok);
  auto at = roomAt(bot, 4s);
  ASSERT_TRUE(at);
  EXPECT_GE(Clock::now() - queuedAt, 900ms);
  EXPECT_EQ(at->node, address(0));
  Player botThere = visit(port(0), bot, *at);
  ASSERT_TRUE(connected(alice).ok && connected(botThere).ok);
}

TEST_F(SharedRooms, WhileRedisIsDownMatchingFailsCleanlyAndWorksAgainAfter) {
  Player alice(port(0), "Alice"), bob(port(1), "Bob");
  redis.stop(SIGKILL);
  EXPECT_EQ(alice.quickMatch(), Status::ServerError);
  redis.start();
  Status s = Status::ServerError;
  for (auto end = Clock::now() + 8s; s != Status::Ok && Clock::now() < end;
       std::this_thread::sleep_for(100ms))
    s = alice.quickMatch();
  ASSERT_EQ(s, Status::Ok);
  ASSERT_EQ(bob.quickMatch(), Status::Ok);
  EXPECT_TRUE(roomAt(bob));
}

}  // namespace
