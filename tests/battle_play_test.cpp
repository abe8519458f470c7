// Battle play on the scene Multi: the lock routine's report and attacks, bombs and bomb rows, the
// battle's move test, the mirror well, and every payload from the opponent checked before use.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "effects/effect_script1.h"
#include "modes/battle/attack_check.h"
#include "modes/battle/match_message.h"
#include "modes/battle/well_rows.h"
#include "support/battle_game.h"

namespace battle {
namespace {

struct Play : Game {
  // An upright I piece (kind 7, turned once) standing on rows 0..3 of a column, about to lock.
  void lockIAt(int col) {
    place(7, 1, 1, col);
    bm->downMoveBlock();
  }
  // Runs the lock routine to its report; the texts it sent.
  std::vector<std::string> finishLock() {
    until([&] { return !bm->lockRunning(); });
    return sent();
  }
  // Bombs in flight and the cells they aim at.
  std::vector<Block_BG*> bombsInFlight() {
    std::vector<Block_BG*> out;
    for (auto* e : w->FindObjectsOfType<EffectScript1>())
      if (e->start && e->removeBlock) out.push_back(e->removeBlock.get());
    return out;
  }
  int soundCount(const std::vector<json>& ev, const std::string& name) {
    return static_cast<int>(
        std::count_if(ev.begin(), ev.end(), [&](const json& e) { return e.value("sound", "") == name; }));
  }
};

TEST_F(Play, ClearsOfTwoRowsOrMoreSendAttacksOfOneLess) {
  for (int n = 1; n <= 4; ++n) {
    SetUp();
    startRound();
    for (int r = 0; r < n; ++r) fillRow(r, {5});
    lockIAt(5);
    int frames = until([&] { return !bm->lockRunning(); });
    EXPECT_EQ(frames, F(0.2) * (2 + n)) << n;
    std::vector<std::string> s = sent();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), "PARK$0,5,7|1,5,7|2,5,7|3,5,7|") << n;
    if (n >= 2) {
      EXPECT_EQ(s.front(), "BOOM$" + std::to_string(n - 1));
      EXPECT_EQ(bm->comboImg->spriteName, "x" + std::to_string(n));
      EXPECT_TRUE(bm->comboImg->gameObject->activeSelf());
    } else {
      EXPECT_EQ(s.size(), 1u);
      EXPECT_FALSE(bm->comboImg->gameObject->activeSelf());
    }
    // Only the piece's squares above the cleared rows are left; the fall stays 0.6 s a row.
    EXPECT_EQ(rowCount(bm->grid, 0), n == 4 ? 0 : 1);
    EXPECT_FLOAT_EQ(bm->downTime, 0.6f);
  }
}

TEST_F(Play, BombsComeThreeTenthsApartAtTheMiddleColumnsAndEachPushesARowWithTwoHoles) {
  startRound();
  holdGravity();
  fill(0, 0, 4);
  w->takeEvents();
  receive("BOOM$3");
  std::vector<int> launched;
  std::vector<std::string> s;
  for (int f = 0; f < F(1); ++f) {
    for (auto& e : w->takeEvents()) {
      if (e.value("sound", "") == "snd_effect") launched.push_back(f);
      if (e.contains("room_send")) s.push_back(e["room_send"]);
    }
    for (Block_BG* b : bombsInFlight()) {
      EXPECT_EQ(b->x, 0);
      EXPECT_GE(b->y, 3);
      EXPECT_LE(b->y, 7);
    }
    frames(1);
    holdGravity();
  }
  EXPECT_EQ(launched, (std::vector<int>{0, F(0.3), F(0.6)}));
  until([&] { return bombsInFlight().empty(); });
  for (auto& t : sent()) s.push_back(t);
  ASSERT_EQ(s.size(), 3u);
  for (const std::string& t : s) {
    auto cols = match::readColumns(*match::payloadOf(t), 11);
    ASSERT_TRUE(cols) << t;
    EXPECT_EQ(cols->size(), 9u);
    EXPECT_TRUE(std::is_sorted(cols->begin(), cols->end()));
  }
  // The square that stood on row 0 has been pushed up three rows; the last bomb row is at the bottom.
  EXPECT_EQ(bm->grid[3][0], 1);
  EXPECT_EQ(bm->blocks[3][0]->blockNum, 4);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(rowCount(bm->grid, r), 9) << r;
  auto last = match::readColumns(*match::payloadOf(s.back()), 11);
  for (int c : *last) EXPECT_EQ(bm->blocks[0][c]->blockNum, 9);
}

TEST_F(Play, NoBombsForACountOfZeroOrAfterTheRoundHasEnded) {
  startRound();
  receive("BOOM$0");
  frames(F(1));
  EXPECT_TRUE(sent().empty());
  receive("BOOM$1");
  receive("END$lose");
  until([&] { return bombsInFlight().empty(); });
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(rowCount(bm->grid, 0), 0);
}

TEST_F(Play, ABombDuringAPauseStillPushesItsRowIn) {
  startRound();
  bm->pauseGame();
  receive("BOOM$1");
  until([&] { return bombsInFlight().empty(); });
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(rowCount(bm->grid, 0), 9);
}

TEST_F(Play, ABombRowAgainstAFilledTopRowLosesTheRoundOnce) {
  startRound();
  holdGravity();
  fill(18, 2);
  fill(18, 8);
  bm->boomBlock(bm->blocks[0][5].get());
  std::vector<std::string> s = sent();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], "END$lose");
  EXPECT_EQ(s[1].rfind("ATTACK$", 0), 0u);
  EXPECT_EQ(bm->loseCount, 1);
  // The squares that could not move up stay where they were.
  EXPECT_EQ(bm->grid[18][2], 1);
}

TEST_F(Play, ABombRowThatLandsDuringALockEntersAfterThatLocksReport) {
  startRound();
  fillRow(0, {5});
  lockIAt(5);
  frames(F(0.3));
  ASSERT_TRUE(bm->lockRunning());
  bm->boomBlock(bm->blocks[0][4].get());
  EXPECT_TRUE(sent().empty());
  std::vector<std::string> s = finishLock();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].rfind("PARK$", 0), 0u);
  EXPECT_EQ(s[1].rfind("ATTACK$", 0), 0u);
}

TEST_F(Play, TheOwnMessagesMirrorTheOwnWellAfterEveryReport) {
  // This game's own texts fed to its own mirror must rebuild its own well, whatever lands when.
  startRound();
  auto echo = [&] {
    for (const std::string& t : sent()) {
      auto p = match::payloadOf(t);
      if (t.rfind("PARK$", 0) == 0) {
        bm->receiveParkBlock(*p);
        EXPECT_EQ(bm->mirrorText(), bm->wellText()) << t;
      } else if (t.rfind("ATTACK$", 0) == 0) {
        bm->receiveAttack(*p);
      }
    }
  };
  fillRow(0, {5});
  fillRow(1, {5});
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 11; ++c)
      wellrows::setCell(bm->g_grid, bm->g_blocks, r, c, bm->blocks[r][c]->blockNum);
  sent();
  for (int k = 0; k < 3; ++k) {
    lockIAt(k == 1 ? 5 : 2 * k + 1);
    frames(F(0.25));
    bm->boomBlock(bm->blocks[0][4].get());  // lands mid-lock
    finishLock();
    echo();
    bm->boomBlock(bm->blocks[0][6].get());  // lands at rest
    echo();
  }
}

TEST_F(Play, TheBattleMoveTestStopsAtTheTopRowButTheTurnMayReachIt) {
  startRound();
  holdGravity();
  // A T piece whose upper row would be row 19.
  place(1, 0, 18, 5);
  eng::Vec3 before = bm->origin();
  bm->LEFT();
  EXPECT_EQ(bm->origin().x, before.x);
  EXPECT_FALSE(bm->enableMove(bm->cellPos(18, 6)));
  EXPECT_TRUE(bm->enableMove(bm->cellPos(17, 6))) << bm->wellText();
  // A lying I piece on row 17 turns upright into rows 16..19 by the classic turn test, though the
  // battle's move test would not let that shape stand there.
  place(7, 0, 17, 5);
  bm->moveBlock->prepareRot();
  EXPECT_TRUE(bm->enableRotate());
  bm->moveBlock->rotate();
  EXPECT_FALSE(bm->enableMove(bm->origin()));
}

TEST_F(Play, ALockAboveTheTopReportsOnlyTheSquaresInsideTheWell) {
  startRound();
  for (int r = 0; r < 18; ++r) fill(r, 5);
  // A T piece with its stem on [18, 5] and its bar on row 19 (where only a turn can bring it).
  place(1, 0, 18, 5);
  w->takeEvents();
  bm->downMoveBlock();
  bool logged = false;
  for (auto& e : w->takeEvents())
    logged = logged || e.value("log", "") == "--------------------------- parkBlock = gameover";
  EXPECT_TRUE(logged);
  std::vector<std::string> s = finishLock();
  EXPECT_EQ(s, (std::vector<std::string>{"END$lose", "PARK$18,5,1|"}));
}

TEST_F(Play, TheMirrorTakesPiecesClearsItsRowsAndPushesBombRows) {
  startRound();
  for (int c = 0; c < 11; ++c)
    if (c != 4) bm->receiveParkBlock("0," + std::to_string(c) + ",2|");
  bm->receiveParkBlock("1,0,5|");
  EXPECT_EQ(rowCount(bm->g_grid, 0), 10);
  bm->receiveParkBlock("0,4,6|");
  // Row 0 was full and went at once; what stood on row 1 is now on row 0.
  EXPECT_EQ(rowCount(bm->g_grid, 0), 1);
  EXPECT_EQ(mirrorLook(0, 0), 5);
  bm->receiveAttack("0,1,3,4,5,6,8,9,10,");
  EXPECT_EQ(mirrorLook(1, 0), 5);
  EXPECT_EQ(rowCount(bm->g_grid, 0), 9);
  EXPECT_EQ(mirrorLook(0, 2), 0);
  EXPECT_EQ(mirrorLook(0, 3), 9);
  // A bomb row against a filled mirror top row: the row comes in, the top row's squares are dropped.
  bm->receiveParkBlock("18,7,1|17,3,2|");
  bm->receiveAttack("0,1,2,3,4,5,6,7,8,");
  EXPECT_EQ(bm->g_grid[18][7], 0);
  EXPECT_EQ(mirrorLook(18, 3), 2);
}

TEST_F(Play, AnEmptyReportStillRunsTheMirrorsRowCheck) {
  startRound();
  for (int c = 0; c < 11; ++c) wellrows::setCell(bm->g_grid, bm->g_blocks, 0, c, 4);
  bm->receiveParkBlock("");
  EXPECT_EQ(rowCount(bm->g_grid, 0), 0);
}

TEST_F(Play, MalformedMessagesAreRefusedWithALogLineAndChangeNothing) {
  startRound();
  holdGravity();
  bm->receiveParkBlock("0,0,3|");
  std::string mirror = bm->mirrorText(), well = bm->wellText();
  const std::string longText = "PARK$" + std::string(5000, '1');
  for (const std::string& text : {std::string("PARK$19,0,1|"),     std::string("PARK$0,11,1|"),
                                  std::string("PARK$-1,0,1|"),     std::string("PARK$0,0,8|"),
                                  std::string("PARK$0,0,0|"),      std::string("PARK$0,4|"),
                                  std::string("PARK$a,b,c|"),      std::string("PARK$0,4,3"),
                                  std::string("ATTACK$11,"),       std::string("ATTACK$-1,"),
                                  std::string("ATTACK$1,2"),       std::string("BOOM$5"),
                                  std::string("BOOM$-1"),          std::string("BOOM$x"),
                                  std::string("USER$Bob^NULL^30"), std::string("USER$Bob^NULL^x^jp^0^0^0"),
                                  std::string("REPLAY$Bob"),       std::string("END$draw"),
                                  std::string("PARKING"),          longText}) {
    w->takeEvents();
    receive(text);
    frames(F(1));
    bool logged = false;
    for (auto& e : w->takeEvents()) {
      logged = logged || e.contains("log");
      EXPECT_FALSE(e.contains("room_send")) << text;
    }
    EXPECT_TRUE(logged) << text.substr(0, 40);
    EXPECT_EQ(bm->mirrorText(), mirror) << text.substr(0, 40);
    EXPECT_EQ(bm->wellText(), well) << text.substr(0, 40);
    EXPECT_FALSE(bm->gameEnd) << text.substr(0, 40);
    holdGravity();
  }
  receive("PARK$0,1,3|");
  EXPECT_EQ(mirrorLook(0, 1), 3);
}

TEST_F(Play, TheOpponentsFirstPiecesBeforeTheOwnStartAreKeptStaleOnesWiped) {
  matchAndConnect();
  receive("PARK$0,0,1|");  // before the opponent's card: not of the coming round
  receive("USER$" + kBob);
  receive("PARK$0,9,2|");  // after it: the opponent's round has begun there
  frames(F(3));
  ASSERT_TRUE(bm->isStart);
  EXPECT_EQ(bm->g_grid[0][0], 0);
  EXPECT_EQ(mirrorLook(0, 9), 2);
}

// Lock reports an opponent's game could send: an O piece (two by two) with its lower left square at
// row r, column c, and an upright I piece standing on row 0 of column c.
std::string reportO(int r, int c) {
  std::string t = "PARK$";
  for (int dr = 0; dr < 2; ++dr)
    for (int dc = 0; dc < 2; ++dc) t += std::to_string(r + dr) + "," + std::to_string(c + dc) + ",3|";
  return t;
}
const std::string kReportI = "PARK$0,10,7|1,10,7|2,10,7|3,10,7|";
// O pieces over the columns [from, to) of rows r and r + 1.
std::vector<std::string> reportsO(int r, int from, int to) {
  std::vector<std::string> out;
  for (int c = from; c + 1 < to; c += 2) out.push_back(reportO(r, c));
  return out;
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The opponent's attacks as they come through the room, each lot of bombs landing as a bomb row
// this game reports. An attack no lock could send is ignored with a log line: more than three bombs,
// a second lot before the next lock report, and (while every report has looked like a real lock, so
// the mirror is the opponent's well) bombs whose report then cleared fewer rows than they need, after
// which that round's bombs count no more. Real play, two rows cleared for each lot, is let through.
TEST_F(Play, AttacksThatCouldNotHaveHappenedAreIgnored) {
  const std::vector<std::string> twoRowsReady = reportsO(0, 0, 10);  // rows 0 and 1 but column 10
  const std::vector<std::string> fourRowsReady = twoRowsReady + reportsO(2, 0, 10);
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    int bombRows;  // that land here
    bool ignoredSome;
  };
  const Case cases[] = {
      {"forty bombs of four at once", std::vector<std::string>(40, "BOOM$4"), 0, true},
      {"forty of three before one lock report", std::vector<std::string>(40, "BOOM$3"), 3, true},
      {"three bombs, then a lock that clears two rows: the lot stops",
       twoRowsReady + std::vector<std::string>{"BOOM$3", kReportI, "BOOM$1", reportO(2, 0), "BOOM$1"}, 1,
       true},
      {"a lock that clears nothing after each bomb",
       fourRowsReady + std::vector<std::string>{"BOOM$1", reportO(4, 0), "BOOM$1", reportO(4, 2), "BOOM$1"},
       1, true},
      {"one lot before each lock that clears two rows",
       twoRowsReady + std::vector<std::string>{"BOOM$1", kReportI} + reportsO(0, 0, 8) +
           std::vector<std::string>{"BOOM$1", reportO(0, 8)},
       2, false},
      {"four rows at once", fourRowsReady + std::vector<std::string>{"BOOM$3", kReportI}, 3, false},
      // A report that is no lock of one piece (squares apart): the mirror may no longer be the
      // opponent's well, so what the next reports clear is not held against the bombs.
      {"a damaged report is still a report, and leaves the rows unjudged",
       {"BOOM$1", "PARK$9,9", "BOOM$1", reportO(0, 0), "BOOM$1"},
       3,
       false},
      {"after a report that is no lock, only the counts",
       {"PARK$0,0,3|0,5,3|", "BOOM$2", reportO(0, 7), "BOOM$2", "BOOM$2", reportO(2, 7), "BOOM$1"},
       5,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startRound();
    holdGravity();
    w->takeEvents();
    for (const std::string& t : c.texts) receive(t);
    until([&] { return bombsInFlight().empty(); });
    frames(F(1));
    int rows = 0;
    bool ignored = false;
    for (auto& e : w->takeEvents()) {
      if (e.contains("room_send") && e["room_send"].get<std::string>().rfind("ATTACK$", 0) == 0) ++rows;
      if (e.contains("log") && e["log"].get<std::string>().find("BOOM$ ignored") != std::string::npos)
        ignored = true;
    }
    EXPECT_EQ(rows, c.bombRows);
    EXPECT_EQ(ignored, c.ignoredSome);
    EXPECT_FALSE(bm->gameEnd);
  }
}

// What a lock report looks like: the squares of one piece (four, or fewer when some stood above the
// top), joined side to side, on free cells, one of them on the floor or on a filled cell.
TEST(AttackCheck, ALockReportIsOnePieceAtRest) {
  IntGrid well(19, std::vector<int>(11, 0));
  well[0][4] = well[0][5] = 1;  // two filled cells at the bottom
  struct Case {
    const char* name;
    std::vector<match::Square> squares;
    bool lock;
  };
  const Case cases[] = {
      {"an upright I on the floor", {{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {3, 0, 7}}, true},
      {"an O on the filled cells", {{1, 4, 1}, {1, 5, 1}, {2, 4, 1}, {2, 5, 1}}, true},
      {"a T whose stem rests", {{1, 5, 2}, {2, 4, 2}, {2, 5, 2}, {2, 6, 2}}, true},
      {"the two squares left of a piece at the top", {{18, 3, 4}, {18, 4, 4}}, false},
      {"two squares left of a piece, resting", {{1, 4, 4}, {1, 5, 4}}, true},
      {"an O in the air", {{5, 0, 1}, {5, 1, 1}, {6, 0, 1}, {6, 1, 1}}, false},
      {"an O resting only on itself", {{3, 4, 1}, {3, 5, 1}, {4, 4, 1}, {4, 5, 1}}, false},
      {"a square on a filled cell", {{0, 3, 1}, {0, 4, 1}, {1, 3, 1}, {1, 4, 1}}, false},
      {"two pairs apart", {{0, 0, 1}, {0, 1, 1}, {0, 7, 1}, {0, 8, 1}}, false},
      {"one square twice", {{0, 0, 1}, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}}, false},
      {"five squares", {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 0, 1}}, false},
      {"no squares", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(attackcheck::looksLikeALock(well, c.squares), c.lock) << c.name;
}

}  // namespace
}  // namespace battle
