// The battle rating: Glicko-2 against its author's worked example, the window that widens with
// waiting, who the server takes to have lost a round, and the ratings a real quarrow-server keeps
// after rounds that end by a top-out, a concession and a disconnect.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/games/glicko2.h"
#include "server/rooms/match_queue.h"
#include "server/rooms/round_judge.h"
#include "server/store/database.h"
#include "server/store/sqlite_stores.h"
#include "tests/support/room_player.h"
#include "tests/support/server_process.h"

namespace {

using namespace testing_support;
using qproto::Status;
namespace msg = qproto::msg;
using qsrv::BattleRating;

TEST(BattleRating, Glicko2FollowsTheWorkedExample) {
  // Glickman's example: a player of 1500 (RD 200) beats a 1400 and loses to a 1550 and a 1700.
  BattleRating r = qsrv::glicko2({1500, 200, 0.06},
                                 {{{1400, 30, 0.06}, 1}, {{1550, 100, 0.06}, 0}, {{1700, 300, 0.06}, 0}});
  EXPECT_NEAR(r.rating, 1464.06, 0.01);
  EXPECT_NEAR(r.deviation, 151.52, 0.01);
  EXPECT_NEAR(r.volatility, 0.05999, 0.00001);
  // A period without games only makes it less sure, never beyond a newcomer's.
  BattleRating idle = qsrv::glicko2({1500, 200, 0.06}, {});
  EXPECT_EQ(idle.rating, 1500);
  EXPECT_GT(idle.deviation, 200);
  EXPECT_EQ(qsrv::glicko2({1500, 349, 0.5}, {}).deviation, 350);
}

TEST(BattleRating, ARoundMovesBothAndAnUpsetMovesThemMore) {
  BattleRating w, l;
  qsrv::rateRound(w, l);
  EXPECT_NEAR(w.rating - 1500, 1500 - l.rating, 1e-9) << "two newcomers move alike";
  EXPECT_GT(w.rating, 1600);
  EXPECT_LT(w.deviation, 350);
  EXPECT_LT(l.deviation, 350);

  BattleRating favourite{1800, 60, 0.06}, outsider{1400, 60, 0.06};
  BattleRating f1 = favourite, o1 = outsider, f2 = favourite, o2 = outsider;
  qsrv::rateRound(f1, o1);  // expected
  qsrv::rateRound(o2, f2);  // the upset
  EXPECT_GT(o2.rating - outsider.rating, 4 * (f1.rating - favourite.rating));
  EXPECT_LT(f2.rating, favourite.rating);
}

TEST(BattleRating, TheWindowWidensWithTheWait) {
  struct Case {
    double a, b;
    int64_t waitedMs;
    bool fit;
  } cases[] = {
      {1500, 1650, 0, true},     {1500, 1651, 0, false},    {1500, 1300, 1000, true},
      {1500, 1299, 1000, false}, {1500, 2000, 6000, false}, {1500, 2000, 7000, true},
      {900, 2500, 30000, true},  {2500, 900, 28000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qsrv::ratingsFit(c.a, c.b, c.waitedMs), c.fit) << c.a << " " << c.b << " after " << c.waitedMs;
}

TEST(BattleRating, TheServerTakesAConcededLossAndALeaverForLost) {
  // Each step: a seat and what it sent ("" for the seat going). The losers the judge names, in order.
  struct Step {
    int seat;
    const char* text;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> losers;
  } cases[] = {
      {"a top-out", {{0, "PARK$1,2,3"}, {1, "END$lose"}, {0, "END$lose"}}, {1}},
      {"a claimed win is not believed", {{0, "END$win"}, {1, "PARK$1,2,3"}}, {}},
      {"a payload with both is a claimed win", {{0, "END$win lose"}}, {}},
      {"an END word inside a card is a card", {{1, "USER$Lose END$lose^x"}}, {}},
      {"leaving while it is on", {{0, "PARK$1,2,3"}, {0, ""}}, {0}},
      {"leaving after the end", {{1, "END$lose"}, {0, ""}}, {1}},
      {"a replay of one only", {{1, "END$lose"}, {0, "REPLAY$card"}, {0, "END$lose"}, {1, ""}}, {1}},
      {"a replay of both",
       {{1, "END$lose"}, {0, "REPLAY$c"}, {1, "REPLAY$c"}, {0, "END$lose"}, {1, ""}},
       {1, 0}},
      {"a replay asked for mid-round changes nothing",
       {{0, "REPLAY$c"}, {1, "REPLAY$c"}, {0, "END$lose"}},
       {0}},
  };
  for (const Case& c : cases) {
    qsrv::RoundJudge judge;
    std::vector<int> losers;
    for (const Step& s : c.steps) {
      std::optional<int> lost = *s.text ? judge.heard(s.seat, s.text) : judge.gone(s.seat);
      if (lost) losers.push_back(*lost);
    }
    EXPECT_EQ(losers, c.losers) << c.what;
  }
}

TEST(BattleRating, TheQueuePairsTheNearestFitAndTheWaitWidensTheWindow) {
  using Q = qsrv::MatchQueue;
  Q q(std::chrono::milliseconds(8000));
  auto t0 = Q::Clock::now();
  auto at = [&](int ms) { return t0 + std::chrono::milliseconds(ms); };
  // id, account, variant, bot, since, rating
  EXPECT_FALSE(q.join({1, 1, 2, false, at(0), 1900}));                              // Cat
  EXPECT_FALSE(q.join({2, 2, 2, false, at(0), 1500})) << "400 apart: not at once";  // Ann
  auto annBen = q.join({3, 3, 2, false, at(10), 1560});                             // Ben
  ASSERT_TRUE(annBen) << "the near one, though Cat has waited longer";
  EXPECT_EQ(*annBen, Q::Pair(2, 3));
  EXPECT_FALSE(q.join({4, 4, 2, false, at(20), 2200}));  // Dan, 300 from Cat
  EXPECT_TRUE(q.sweep(at(2999)).empty());
  EXPECT_EQ(q.sweep(at(3000)), std::vector<Q::Pair>{Q::Pair(1, 4)});
  // A bot only fills a wait, whatever the ratings.
  EXPECT_FALSE(q.join({5, 5, 2, false, at(4000), 3000}));
  EXPECT_FALSE(q.join({6, 6, 2, true, at(4000), 0}));
  EXPECT_EQ(q.sweep(at(12000)), std::vector<Q::Pair>{Q::Pair(5, 6)});
  EXPECT_EQ(q.size(), 0u);
}

// Ratings by display name, read from the server's file once it has stopped.
std::map<std::string, std::pair<BattleRating, int64_t>> ratingsIn(const std::string& dataDir) {
  qsrv::Database db(dataDir + "/quarrow-server.db");
  qsrv::Statement& q = db.prepare(
      "SELECT a.name, r.rating, r.deviation, r.volatility, r.rounds FROM battle_ratings r JOIN accounts a "
      "ON a.id = r.player");
  std::map<std::string, std::pair<BattleRating, int64_t>> out;
  while (q.step()) out[q.text(0)] = {{q.real(1), q.real(2), q.real(3)}, q.integer(4)};
  return out;
}

TEST(BattleRating, AServerRatesEachRoundOnceAndKeepsTheRatings) {
  TempDir dir;
  {
    ServerProcess server(dir.path());
    Player ann(server.port(), "Ann"), ben(server.port(), "Ben");
    ASSERT_EQ(ann.quickMatch(), Status::Ok);
    ASSERT_EQ(ben.quickMatch(), Status::Ok);
    ASSERT_TRUE(connected(ann).ok && connected(ben).ok);
    // Ben tops out; both games report it (the winner's too), and the round is rated once.
    ben.send("END$lose");
    ann.send("END$win");
    ASSERT_TRUE(ann.notice(msg::RoomMessage));
    // A replay of both, then Ann's connection dies mid-round: her loss.
    ann.send("REPLAY$Ann");
    ben.send("REPLAY$Ben");
    ASSERT_TRUE(ann.notice(msg::RoomMessage)) << "Ben's replay has reached the room";
    ann.c.reset();
    EXPECT_TRUE(ben.notice(msg::PeersDisconnected));
    // Ben leaves the room that has ended: nothing more.
    ASSERT_EQ(ben.c->call(msg::LeaveRoom).status, Status::Ok);
    server.stop(SIGTERM);
  }
  auto r = ratingsIn(dir.path());
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r["Ann"].second, 2);
  EXPECT_EQ(r["Ben"].second, 2);
  // One win each, the same deviation: back near where they began, both surer.
  BattleRating ann = r["Ann"].first, ben = r["Ben"].first;
  EXPECT_NEAR(ann.rating + ben.rating, 3000, 1e-6);
  EXPECT_LT(ann.deviation, 300);
  BattleRating a{}, b{};
  qsrv::rateRound(a, b);
  qsrv::rateRound(b, a);
  EXPECT_NEAR(ann.rating, a.rating, 1e-6);
  EXPECT_NEAR(ben.rating, b.rating, 1e-6);
}

// Ratings put into the server's file while it is stopped.
void setRatings(const std::string& dataDir, const std::map<std::string, double>& byName) {
  qsrv::Database db(dataDir + "/quarrow-server.db");
  for (const auto& [name, rating] : byName)
    db.prepare(
          "INSERT OR REPLACE INTO battle_ratings(player, rating, deviation, volatility, rounds) "
          "SELECT id, ?, 80, 0.06, 10 FROM accounts WHERE name = ?")
        .bindReal(1, rating)
        .bind(2, name)
        .run();
}

TEST(BattleRating, PlayersArePairedByRatingWithinAWindowThatWidensWithTheWait) {
  TempDir dir;
  std::map<std::string, std::string> tokens;
  {
    ServerProcess server(dir.path());
    for (const char* name : {"Ann", "Ben", "Cat", "Dan"}) tokens[name] = Player(server.port(), name).token;
  }
  setRatings(dir.path(), {{"Ann", 1500}, {"Ben", 1560}, {"Cat", 1900}, {"Dan", 2200}});
  ServerProcess server(dir.path());
  auto as = [&](const char* name) { return Player(signedIn(server.port(), tokens[name]), tokens[name]); };
  Player cat = as("Cat"), ann = as("Ann"), ben = as("Ben"), dan = as("Dan");
  auto catSince = std::chrono::steady_clock::now();
  ASSERT_EQ(cat.quickMatch(), Status::Ok);
  ASSERT_EQ(ann.quickMatch(), Status::Ok);
  EXPECT_FALSE(ann.notice(msg::RoomConnected, std::chrono::milliseconds(300))) << "400 apart: not at once";
  ASSERT_EQ(ben.quickMatch(), Status::Ok);
  EXPECT_EQ(connected(ben).otherName, "Ann") << "the near one, though Cat has waited longer";
  // 300 apart: the window reaches that once Cat has waited 3 s.
  ASSERT_EQ(dan.quickMatch(), Status::Ok);
  Connected d = connected(dan);
  EXPECT_EQ(d.otherName, "Cat");
  EXPECT_GE(std::chrono::steady_clock::now() - catSince, std::chrono::milliseconds(2900));
}

}  // namespace
