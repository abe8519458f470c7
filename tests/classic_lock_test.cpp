// The lock routine on the clock: rows removed one at a time, the rows above falling, scoring, the
// achievements the clear advances, the best score, and the missions counted.
#include <fstream>

#include "modes/classic/mission.h"
#include "state/counter.h"
#include "support/classic_game.h"

namespace {

struct ClassicLock : classic::Game {
  void SetUp() override {
    Game::SetUp();
    clearWell();
    holdGravity();
  }
  // n full rows from the floor once an upright I drops into column 0.
  void prepareClear(int n, int look = 3) {
    for (int r = 0; r < n; ++r) fillRow(r, {0}, look);
    place(7, 1, 1, 0);
  }
  // Locks the piece now; the frames until the next piece is in play.
  int lockAndWait() {
    gm->downMoveBlock();
    EXPECT_TRUE(gm->isPark);
    return until([&] { return !gm->isPark; });
  }
};

TEST_F(ClassicLock, EachRemovedRowAddsTwoTenthsToTheLock) {
  struct Case {
    int rows, frames;
  } cases[] = {{0, 24}, {1, 36}, {2, 48}, {4, 72}};
  for (auto& c : cases) {
    clearWell();
    if (c.rows == 0)
      place(4, 0, 0, 5);
    else
      prepareClear(c.rows);
    EXPECT_EQ(lockAndWait(), c.frames) << c.rows << " rows";
    holdGravity();
  }
}

TEST_F(ClassicLock, ScoreIsRowsSquaredTimesTheRowValue) {
  struct Case {
    int rows, level, gain;
    const char* badge;  // "" none
  } cases[] = {{1, 0, 100, ""}, {2, 0, 400, "x2"}, {3, 5, 945, "x3"}, {4, 12, 1792, "x4"}};
  for (auto& c : cases) {
    clearWell();
    Vars::level = c.level;
    gm->setMission();
    gm->score = 0;
    gm->comboImg->gameObject->SetActive(false);
    prepareClear(c.rows, 5);  // not the colour of any of these levels' missions
    lockAndWait();
    holdGravity();
    EXPECT_EQ(gm->score, c.gain) << c.rows << " rows at level " << c.level;
    EXPECT_EQ(gm->scoreTxt->text, std::to_string(c.gain));
    EXPECT_EQ(gm->comboImg->gameObject->activeSelf(), *c.badge != 0);
    if (*c.badge) {
      EXPECT_EQ(gm->comboImg->spriteName, c.badge);
    }
    // What is left of the I piece fell by the rows removed.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rowCount(r), r < 4 - c.rows ? 1 : 0) << "row " << r;
  }
  EXPECT_EQ(gm->lines, 10);
}

TEST_F(ClassicLock, ClearsAdvanceAchievementsByRowCountAndScore) {
  signIn();
  struct Case {
    int rows, counterBefore, scoreBefore;
    std::vector<int> want;
  } cases[] = {
      {1, 0, 0, {13, 14, 15}},
      {1, 0, 5000, {13, 14, 15}},  // single rows never advance a score achievement
      {2, 0, 0, {16, 17, 18}},
      {2, 4, 0, {16, 17, 18, 7}},  // the fifth double of the game
      {2, 9, 0, {16, 17, 18, 8}},  // the tenth
      {3, 4, 0, {19, 20, 21, 9}},
      {4, 9, 0, {22, 23, 24, 12, 1}},  // and 1600 points
      {2, 0, 700, {16, 17, 18, 1}},
      {2, 0, 2700, {16, 17, 18, 2}},
      {3, 0, 4200, {19, 20, 21, 3}},
      {4, 0, 9000, {22, 23, 24, 4}},
      {2, 0, 29700, {16, 17, 18, 5}},
      {2, 0, 49700, {16, 17, 18, 6}},
      {0, 0, 49700, {}},
  };
  for (auto& c : cases) {
    clearWell();
    gm->line_2_count = gm->line_3_count = gm->line_4_count = c.counterBefore;
    gm->score = c.scoreBefore;
    if (c.rows == 0)
      place(4, 0, 0, 5);
    else
      prepareClear(c.rows, 5);
    w->takeEvents();
    lockAndWait();
    holdGravity();
    std::vector<int> got;
    for (auto& a : serviceCalls("achivementComplete")) got.push_back(a[0]);
    EXPECT_EQ(got, c.want) << c.rows << " rows, counter " << c.counterBefore << ", score " << c.scoreBefore;
  }
}

TEST_F(ClassicLock, ANewBestIsShownAndStored) {
  gm->bestScore = 250;
  prepareClear(1);
  lockAndWait();
  EXPECT_EQ(gm->bestScore, 250);
  EXPECT_FALSE(w->prefs->HasKey("bestScore"));
  clearWell();
  prepareClear(2);
  lockAndWait();
  EXPECT_EQ(gm->bestScore, 500);
  EXPECT_EQ(gm->bestTxt->text, "500");
  EXPECT_EQ(w->prefs->GetInt("bestScore"), 500);
}

TEST_F(ClassicLock, RowsAboveFallAsWholeRows) {
  // Rows 0 and 2 full, row 1 partial; the piece completes neither.
  fillRow(0, {}, 1);
  fillRow(1, {2, 3, 4}, 2);
  fillRow(2, {}, 3);
  fill(3, 7, 6);
  fill(5, 1, 7);
  place(4, 0, 10, 9);
  gm->blocks[0][0]->show(1);
  gm->downMoveBlock();  // not blocked: falls one row
  place(4, 0, 3, 9);
  lockAndWait();
  // The partial row is on row 0, the rest two rows lower, gaps kept.
  EXPECT_EQ(rowCount(0), 8);
  EXPECT_EQ(gm->grid[0][2], 0);
  EXPECT_EQ(look(0, 0), 2);
  EXPECT_EQ(gm->grid[1][7], 1);
  EXPECT_EQ(look(1, 7), 6);
  EXPECT_EQ(gm->grid[3][1], 1);
  EXPECT_EQ(look(3, 1), 7);
  EXPECT_EQ(gm->grid[1][9] + gm->grid[1][10] + gm->grid[2][9] + gm->grid[2][10], 4);  // the O piece
  EXPECT_EQ(gm->lines, 2);
  // Both grids agree everywhere.
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 11; ++c) EXPECT_EQ(gm->grid[r][c] == 1, look(r, c) != 0) << r << "," << c;
}

TEST_F(ClassicLock, SquaresAboveTheWellAreDropped) {
  fill(15, 3);
  place(7, 1, 17, 3);  // rows 16..19
  lockAndWait();
  EXPECT_EQ(gm->grid[16][3] + gm->grid[17][3] + gm->grid[18][3], 3);
  EXPECT_FALSE(gm->gameEnd);
}

TEST_F(ClassicLock, ScorePopUpShowsTheRowValue) {
  Vars::level = 7;
  gm->setMission();
  prepareClear(1, 5);
  gm->downMoveBlock();
  frames(13);
  bool found = false;
  for (auto& ch : gm->effectPanel->children())
    if (auto* l = ch->GetComponentInChildren<eng::UILabel>(true)) {
      EXPECT_EQ(l->text, "100 + 7");
      EXPECT_EQ(ch->localPosition.x, -76);
      EXPECT_EQ(ch->localPosition.y, -337);
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST_F(ClassicLock, SingleColourMissionLevelsUpAtTheEndOfTheLock) {
  // Level 0: remove two squares of colour 1.
  ASSERT_EQ(gm->type, 0);
  ASSERT_EQ(gm->mColor, 1);
  fillRow(0, {0}, 3);
  gm->blocks[0][4]->show(1);
  gm->blocks[0][6]->show(1);
  fill(1, 5, 1);  // one more of the colour that stays
  place(7, 1, 1, 0);
  gm->downMoveBlock();
  frames(13);  // the row is removed: two steps
  EXPECT_EQ(Vars::levelCount, 2);
  EXPECT_EQ(w->prefs->GetInt("levelCount"), 2);
  EXPECT_EQ(Vars::level, 0);  // the level-up waits for the end of the lock
  until([&] { return !gm->isPark; });
  EXPECT_EQ(Vars::level, 1);
  EXPECT_EQ(Vars::levelCount, 0);
  EXPECT_EQ(w->prefs->GetInt("level"), 1);
  EXPECT_EQ(w->prefs->GetInt("levelCount"), 0);
  EXPECT_EQ(gm->mColor, 2);
  EXPECT_EQ(gm->mCount, 25);
  EXPECT_EQ(gm->missionCountTxt->text, "0/25");
  // The next row is worth 101.
  clearWell();
  gm->score = 0;
  prepareClear(1, 5);
  lockAndWait();
  EXPECT_EQ(gm->score, 101);
}

TEST_F(ClassicLock, ScoreBestAndMissionProgressStopAtTheirLargestValue) {
  gm->score = kCounterMax - 50;
  Vars::levelCount = kCounterMax;
  gm->mCount = kCounterMax;  // so the lock's own level-up does not reset the count
  fillRow(0, {0}, 3);
  gm->blocks[0][4]->show(1);
  place(7, 1, 1, 0);
  lockAndWait();
  EXPECT_EQ(gm->score, kCounterMax);
  EXPECT_EQ(gm->bestScore, kCounterMax);
  EXPECT_EQ(w->prefs->GetInt("bestScore"), kCounterMax);
  EXPECT_EQ(Vars::levelCount, 0) << "the full count levels up";
  EXPECT_EQ(Vars::level, 1);

  // And a game started with the advert counter at its top keeps it there.
  Vars::playTime = kCounterMax;
  gm->gameReset();
  EXPECT_EQ(Vars::playTime, kCounterMax);
}

TEST_F(ClassicLock, TheFallSpeedsUpWithEveryFifthRowCleared) {
  // Through real clears: 4 rows, then 1 (the fifth), then 4 more, then the tenth.
  struct Step {
    int rows;
    float downTime;
  } steps[] = {{4, 1.f}, {1, 0.8f}, {4, 0.8f}, {1, 0.64f}, {3, 0.64f}, {2, 0.512f}};
  ASSERT_FLOAT_EQ(gm->downTime, 1.f);
  for (auto& s : steps) {
    clearWell();
    prepareClear(s.rows);
    lockAndWait();
    holdGravity();
    EXPECT_NEAR(gm->downTime, s.downTime, 1e-6) << gm->lines << " rows";
  }
  EXPECT_EQ(gm->lines, 15);
}

// The whole mission table, entry by entry, against the copy kept with the tests.
TEST(MissionTable, EveryEntryIsAsDesigned) {
  std::ifstream in(std::string(QUARROW_TEST_DIR) + "/golden/missions.txt");
  std::vector<std::string> want;
  for (std::string l; std::getline(in, l);) want.push_back(l);
  ASSERT_EQ(want.size(), Mission::target.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(Mission::target[i], want[i]) << "mission " << i;
}

TEST_F(ClassicLock, RowCountMissionCountsExactClearsOnly) {
  Vars::level = 7;  // lines_0_2_5
  Vars::levelCount = 0;
  gm->setMission();
  EXPECT_EQ(gm->missionTypeTxt->text, "2LINES");
  EXPECT_EQ(gm->missionImg->spriteName, "x2");
  struct Case {
    int rows, count;
  } steps[] = {{3, 0}, {1, 0}, {2, 1}, {0, 1}, {2, 2}};
  for (auto& s : steps) {
    clearWell();
    if (s.rows == 0)
      place(4, 0, 0, 5);
    else
      prepareClear(s.rows, 5);
    lockAndWait();
    holdGravity();
    EXPECT_EQ(Vars::levelCount, s.count) << "after clearing " << s.rows;
  }
}

TEST_F(ClassicLock, LevelUpsSaveToTheCloudFromThirtyEveryFifth) {
  signIn();
  struct Case {
    int from;
    bool saves;
  } cases[] = {{24, false}, {29, true}, {30, false}, {34, true}, {35, false}, {39, true}, {118, false}};
  for (auto& c : cases) {
    Vars::level = c.from;
    gm->setMission();
    Vars::levelCount = gm->mCount;
    w->takeEvents();
    gm->checkClearMission();
    EXPECT_EQ(Vars::level, c.from + 1);
    EXPECT_EQ(!serviceCalls("autoSaveGame").empty(), c.saves) << c.from << " -> " << c.from + 1;
  }
  // Progress beyond the target is dropped; the last level stops counting.
  Vars::level = 119;
  gm->setMission();
  Vars::levelCount = gm->mCount + 7;
  gm->checkClearMission();
  EXPECT_EQ(Vars::level, 120);
  EXPECT_EQ(Vars::levelCount, 0);
  EXPECT_EQ(gm->missionCountTxt->text, "MAX");
  EXPECT_EQ(gm->missionGuage->fillAmount, 1);
  EXPECT_EQ(gm->missionImg->spriteName, "icon_best");
  gm->missionStep({0, 0, 0});
  gm->checkClearMission();
  EXPECT_EQ(Vars::levelCount, 0);
  EXPECT_EQ(Vars::level, 120);
}

TEST_F(ClassicLock, LevelBadge) {
  struct Case {
    int level;
    const char* sprite;
    bool red, shown;
  } cases[] = {{0, nullptr, false, false},
               {12, "class_1_12", false, true},
               {60, "class_1_60", false, true},
               {61, "class_1_1", true, true},
               {120, "class_1_60", true, true}};
  for (auto& c : cases) {
    Vars::level = c.level;
    gm->setMission();
    eng::UISprite& b = *gm->missionLevel;
    EXPECT_EQ(b.gameObject->activeSelf(), c.shown) << c.level;
    if (c.sprite) {
      EXPECT_EQ(b.spriteName, c.sprite) << c.level;
    }
    EXPECT_EQ(b.color.g < 0.5f, c.red) << c.level;
    EXPECT_EQ(gm->missionNumTxt->text, std::to_string(c.level));
  }
}

TEST_F(ClassicLock, PastTheLastMissionALockWithoutAClearShowsNoBadge) {
  Vars::level = 120;
  gm->type = 1;  // kept from the last mission
  gm->setMission();
  place(4, 0, 0, 5);
  lockAndWait();
  EXPECT_FALSE(gm->comboImg->gameObject->activeSelf());
}

}  // namespace
