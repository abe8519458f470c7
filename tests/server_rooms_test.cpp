// The battle's rooms on the real quarrow-server on a free loopback port: quick match for one
// opponent, relay in order, leaving, heartbeats reporting a dead connection within 5 seconds, bots
// only after a wait, and the bounds of message size, rate and seats per account.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "server/protocol/room_messages.h"
#include "tests/support/room_player.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
using qproto::Status;
namespace msg = qproto::msg;

Status quickMatchOn(WireClient& c) {
  qproto::Writer w;
  w.u8(1).u8(1).u32(2).boolean(false);
  return c.call(msg::QuickMatch, w).status;
}

// A seat given back by a connection that has just ended is free once the server has seen the end,
// which may come a moment after a new connection's request.
Status quickMatchSoon(WireClient& c) {
  Status s = quickMatchOn(c);
  for (auto end = Clock::now() + std::chrono::seconds(2); s == Status::Busy && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s = quickMatchOn(c);
  }
  return s;
}

struct Rooms : ::testing::Test {
  TempDir dir;
  std::unique_ptr<ServerProcess> server;
  void start(std::vector<std::string> extra = {}) {
    server = std::make_unique<ServerProcess>(dir.path(), 0, extra);
  }
  void SetUp() override { start(); }
};

TEST_F(Rooms, TwoPlayersAreMatchedAndTheirMessagesArriveWholeAndInOrder) {
  Player a(server->port(), "Alice"), b(server->port(), "Bob");
  EXPECT_EQ(a.quickMatch(), Status::Ok);
  EXPECT_TRUE(a.notice(msg::RoomProgress));
  EXPECT_EQ(b.quickMatch(), Status::Ok);
  Connected ca = connected(a), cb = connected(b);
  ASSERT_TRUE(ca.ok && cb.ok);
  EXPECT_EQ(ca.otherName, "Bob");
  EXPECT_EQ(cb.otherName, "Alice");
  EXPECT_EQ(ca.other, cb.self);
  for (int i = 0; i < 60; ++i)
    a.send("PARK$" + std::to_string(i) + ",4,3|" + std::string(static_cast<size_t>(i), '\xFF'));
  for (int i = 0; i < 60; ++i) {
    auto body = b.notice(msg::RoomMessage);
    ASSERT_TRUE(body) << i;
    qproto::Reader r(*body);
    EXPECT_EQ(r.str(16), ca.self);
    EXPECT_EQ(r.bytes(4096),
              "PARK$" + std::to_string(i) + ",4,3|" + std::string(static_cast<size_t>(i), '\xFF'));
  }
  // Leaving tells the other by name.
  EXPECT_EQ(a.c->call(msg::LeaveRoom).status, Status::Ok);
  auto left = b.notice(msg::ParticipantLeft);
  ASSERT_TRUE(left);
  qproto::Reader r(*left);
  EXPECT_EQ(r.str(16), ca.self);
  EXPECT_EQ(r.str(64), "Alice");
  // In her next room Alice hears only her new opponent, whatever the one she left still sends.
  Player c(server->port(), "Carol");
  a.quickMatch();
  c.quickMatch();
  ASSERT_EQ(connected(a).otherName, "Carol");
  b.send("BOOM$1");
  c.send("BOOM$2");
  auto next = a.notice(msg::RoomMessage);
  ASSERT_TRUE(next);
  qproto::Reader m(*next);
  m.str(16);
  EXPECT_EQ(m.bytes(4096), "BOOM$2");
  EXPECT_FALSE(a.notice(msg::RoomMessage, std::chrono::milliseconds(300)));
}

TEST_F(Rooms, ADeadConnectionIsReportedAsAPeerDisconnectWithinFiveSeconds) {
  Player a(server->port(), "Alice"), b(server->port(), "Bob");
  a.quickMatch();
  b.quickMatch();
  ASSERT_TRUE(connected(a).ok && connected(b).ok);
  // Alice's game goes silent without closing its connection; Bob keeps beating.
  auto start = Clock::now();
  std::optional<std::string> gone;
  while (!gone && Clock::now() - start < std::chrono::seconds(6)) {
    b.beat();
    gone = b.notice(msg::PeersDisconnected, std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(gone);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  // A closed connection is told at once.
  Player c(server->port(), "Carol"), d(server->port(), "Dan");
  c.quickMatch();
  d.quickMatch();
  ASSERT_TRUE(connected(c).ok && connected(d).ok);
  c.c.reset();
  start = Clock::now();
  EXPECT_TRUE(d.notice(msg::PeersDisconnected, std::chrono::seconds(2)));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST_F(Rooms, OneOpponentOneSeatAndNeverOneself) {
  Player a(server->port(), "Alice");
  EXPECT_EQ(a.quickMatch(false, 2), Status::BadRequest);
  EXPECT_EQ(a.quickMatch(), Status::Ok);
  EXPECT_EQ(a.quickMatch(), Status::Busy);
  // The same account on a second device is not paired with itself, and holds one more seat at most.
  WireClient second(server->port());
  second.hello();
  qproto::Writer t;
  t.bytes(a.token);
  ASSERT_EQ(second.call(msg::SignIn, t).status, Status::Ok);
  qproto::Writer q;
  q.u8(1).u8(1).u32(2).boolean(false);
  EXPECT_EQ(second.call(msg::QuickMatch, q).status, Status::Ok);
  WireClient third(server->port());
  third.hello();
  ASSERT_EQ(third.call(msg::SignIn, t).status, Status::Ok);
  EXPECT_EQ(third.call(msg::QuickMatch, q).status, Status::Busy);
  EXPECT_FALSE(a.notice(msg::RoomConnected, std::chrono::milliseconds(600)));
  // Leaving the queue frees the seat.
  EXPECT_EQ(a.c->call(msg::LeaveRoom).status, Status::Ok);
  EXPECT_EQ(third.call(msg::QuickMatch, q).status, Status::Ok);
}

// The name is the longest allowed (heap-held), so that a seat left behind by its account would hand
// the next opponent freed bytes for a name.
TEST_F(Rooms, SigningOutOrInAsAnotherTakesTheQueueEntryAndTheRoomWithIt) {
  std::string longName;
  for (int i = 0; i < 16; ++i) longName += "\xF0\x9D\x90\x80";
  Player other(server->port(), "Other");
  auto leaveAccount = [&](Player& p, bool toAnother) {
    if (toAnother) {
      qproto::Writer w;
      w.bytes(other.token);
      ASSERT_EQ(p.c->call(msg::SignIn, w).status, Status::Ok);
    } else {
      ASSERT_EQ(p.c->call(msg::SignOut).status, Status::Ok);
    }
  };
  for (bool toAnother : {false, true}) {
    SCOPED_TRACE(toAnother ? "signed in as another" : "signed out");
    // Queued: the next player waits for a real opponent.
    Player a(server->port(), longName);
    ASSERT_EQ(a.quickMatch(), Status::Ok);
    leaveAccount(a, toAnother);
    Player b(server->port(), "Bob");
    ASSERT_EQ(b.quickMatch(), Status::Ok);
    EXPECT_FALSE(b.notice(msg::RoomConnected, std::chrono::milliseconds(500)));
    Player c(server->port(), "Carol");
    ASSERT_EQ(c.quickMatch(), Status::Ok);
    EXPECT_EQ(connected(b).otherName, "Carol");

    // In a room: the opponent hears that the player left, and nothing more comes from that seat.
    Player d(server->port(), longName), e(server->port(), "Eve");
    d.quickMatch();
    e.quickMatch();
    ASSERT_EQ(connected(e).otherName, longName);
    ASSERT_TRUE(connected(d).ok);
    leaveAccount(d, toAnother);
    auto left = e.notice(msg::ParticipantLeft);
    ASSERT_TRUE(left);
    qproto::Reader r(*left);
    r.str(16);
    EXPECT_EQ(r.str(64), longName);
    d.send("BOOM$1");
    EXPECT_FALSE(e.notice(msg::RoomMessage, std::chrono::milliseconds(300)));
    // The account has its seat back.
    auto again = signedIn(server->port(), d.token);
    EXPECT_EQ(quickMatchOn(*again), Status::Ok);
  }
}

// However a connection holding a seat ends, the account gets the seat back: three times over is
// more than the seats an account has.
TEST_F(Rooms, ASeatIsGivenBackHoweverItsConnectionEnds) {
  Player owner(server->port(), "Alice");
  Player other(server->port(), "Other");
  struct Way {
    const char* name;
    std::function<void(std::unique_ptr<WireClient>&)> end;
  };
  const Way ways[] = {
      {"signs out, then closes",
       [](auto& c) {
         ASSERT_EQ(c->call(msg::SignOut).status, Status::Ok);
         c.reset();
       }},
      {"signs in as another, then closes",
       [&](auto& c) {
         qproto::Writer w;
         w.bytes(other.token);
         ASSERT_EQ(c->call(msg::SignIn, w).status, Status::Ok);
         c.reset();
       }},
      {"closes while queued", [](auto& c) { c.reset(); }},
      {"is closed by the server for a bad frame",
       [](auto& c) {
         c->send(static_cast<uint16_t>(msg::Ping | qproto::kReplyBit), {});
         EXPECT_TRUE(c->waitForBye());
         c.reset();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    for (int round = 0; round < 3; ++round) {
      auto c = signedIn(server->port(), owner.token);
      ASSERT_EQ(quickMatchSoon(*c), Status::Ok) << "round " << round;
      way.end(c);
    }
  }
  // And in a room: the one left behind is told, and the seat comes back.
  for (int round = 0; round < 3; ++round) {
    auto c = signedIn(server->port(), owner.token);
    ASSERT_EQ(quickMatchSoon(*c), Status::Ok) << "round " << round;
    Player opponent(server->port(), "Bob" + std::to_string(round));
    opponent.quickMatch();
    ASSERT_TRUE(connected(opponent).ok);
    c.reset();
    EXPECT_TRUE(opponent.notice(msg::PeersDisconnected));
  }
}

// A peer's game is trusted no further than a real game goes: bombs come only with a lock's report,
// once per lock and at most three (four rows at once, less one).
TEST_F(Rooms, OnlyTheBombsALockCanSendAreRelayed) {
  server.reset();
  start({"--room-rate", "1000"});
  Player a(server->port(), "Alice"), b(server->port(), "Bob");
  a.quickMatch();
  b.quickMatch();
  ASSERT_TRUE(connected(a).ok && connected(b).ok);
  struct Case {
    const char* what;
    std::vector<std::string> sent, relayed;
  };
  const std::vector<std::string> forty(40, "BOOM$3");
  std::vector<std::string> fortyThenLock = forty;
  fortyThenLock.push_back("PARK$");
  const Case cases[] = {
      {"each lock's bombs before its report",
       {"BOOM$1", "PARK$0,4,3|", "BOOM$3", "PARK$"},
       {"BOOM$1", "PARK$0,4,3|", "BOOM$3", "PARK$"}},
      {"two bomb messages for one lock", {"BOOM$1", "BOOM$2", "PARK$0,1,1|"}, {"BOOM$1", "PARK$0,1,1|"}},
      {"forty bombs and one lock", fortyThenLock, {"BOOM$3", "PARK$"}},
      {"more than four rows make", {"BOOM$4", "BOOM$40", "PARK$"}, {"PARK$"}},
      {"counts that are no bombs", {"BOOM$0", "BOOM$-1", "BOOM$x", "BOOM$", "BOOM", "PARK$"}, {"PARK$"}},
      {"the word anywhere, as the game reads it", {"xBOOMx$+2", "BOOM$1", "PARK$"}, {"xBOOMx$+2", "PARK$"}},
      {"the other kinds",
       {"USER$Ann^NULL^1^kr^0^0^0", "ATTACK$0,1,", "END$lose", "REPLAY$Ann^NULL^1^kr^0^0^0", "BOOMUSER$9"},
       {"USER$Ann^NULL^1^kr^0^0^0", "ATTACK$0,1,", "END$lose", "REPLAY$Ann^NULL^1^kr^0^0^0", "BOOMUSER$9"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string mark = "USER$mark" + std::to_string(++n);
    for (const auto& m : c.sent) a.send(m);
    a.send(mark);
    std::vector<std::string> got;
    for (;;) {
      auto body = b.notice(msg::RoomMessage);
      ASSERT_TRUE(body) << c.what;
      qproto::Reader r(*body);
      r.str(16);
      std::string data = r.bytes(4096);
      if (data == mark) break;
      got.push_back(data);
    }
    EXPECT_EQ(got, c.relayed) << c.what;
  }
}

// Players of different variants wait for their own.
TEST_F(Rooms, APlayerOfAnotherVariantIsNoOpponent) {
  Player a(server->port(), "Alice"), b(server->port(), "Bob"), c(server->port(), "Carol");
  auto join = [](Player& p, uint32_t variant) {
    qproto::Writer w;
    w.u8(1).u8(1).u32(variant).boolean(false);
    return p.c->call(msg::QuickMatch, w).status;
  };
  ASSERT_EQ(join(a, 2), Status::Ok);
  ASSERT_EQ(join(b, 3), Status::Ok);
  EXPECT_FALSE(a.notice(msg::RoomConnected, std::chrono::milliseconds(400)));
  ASSERT_EQ(join(c, 3), Status::Ok);
  EXPECT_EQ(connected(b).otherName, "Carol");
  EXPECT_FALSE(a.notice(msg::RoomConnected, std::chrono::milliseconds(300)));
}

TEST_F(Rooms, OverLongMessagesAndFloodsCloseOnlyTheirConnection) {
  Player a(server->port(), "Alice"), b(server->port(), "Bob");
  a.quickMatch();
  b.quickMatch();
  ASSERT_TRUE(connected(a).ok && connected(b).ok);
  a.send(std::string(4097, 'x'));
  EXPECT_EQ(a.c->waitForBye(), qproto::ByeReason::ProtocolError);
  EXPECT_TRUE(b.notice(msg::PeersDisconnected));

  Player c(server->port(), "Carol"), d(server->port(), "Dan");
  c.quickMatch();
  d.quickMatch();
  ASSERT_TRUE(connected(c).ok && connected(d).ok);
  for (int i = 0; i < 120; ++i) c.send("BOOM$1");
  EXPECT_EQ(c.c->waitForBye(), qproto::ByeReason::RateLimit);
  EXPECT_TRUE(d.notice(msg::PeersDisconnected));
  EXPECT_EQ(d.c->call(msg::Ping).status, Status::Ok);
}

TEST_F(Rooms, ABotIsAnOpponentOnlyAfterThePlayerHasWaitedForAPerson) {
  server.reset();
  start({"--bot-wait", "1"});
  Player bot(server->port(), "Bot"), a(server->port(), "Alice"), b(server->port(), "Bob");
  EXPECT_EQ(bot.quickMatch(true), Status::Ok);
  EXPECT_EQ(a.quickMatch(), Status::Ok);
  EXPECT_EQ(b.quickMatch(), Status::Ok);
  // Two people are paired at once, though the bot asked first.
  EXPECT_EQ(connected(a).otherName, "Bob");
  Player c(server->port(), "Carol");
  auto asked = Clock::now();
  c.quickMatch();
  Connected cc = connected(c);
  EXPECT_EQ(cc.otherName, "Bot");
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(900));
}

}  // namespace
