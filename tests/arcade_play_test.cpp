// Arcade play on Arcade2: points per lock by the stage, rows cleared in two timed steps counting the
// goal down, the rising row and the added cell, game over with the arcade board, the continue that
// restarts the stage, the keys and the purchase result panel.
#include "tests/support/arcade_game.h"

namespace arcade {
namespace {

struct ArcadePlay : Game {};

// Starts stage `n` of a run at once (no cover), as the first stage starts.
void startStage(Game& g, int n) {
  g.am->isFirstStage = true;
  g.am->stageNum = n;
  g.am->loadLevel(n);
  g.am->isFirstStage = false;
  g.holdGravity();
}

TEST_F(ArcadePlay, EveryLockScoresEightTimesTheStageAndTheNextPieceComesAfterPointFourSeconds) {
  for (auto [stage, points] : {std::pair{1, 8}, {3, 24}, {12, 96}}) {
    startStage(*this, stage);
    clearWell();
    int before = am->score;
    am->moveBlock->makeMoveBlock(4, 0);
    am->setOrigin(am->cellPos(0, 3));
    am->startParkBlock();
    EXPECT_EQ(am->score - before, points) << "stage " << stage << ": scored at the lock";
    EXPECT_EQ(until([&] { return !am->isPark; }), 24) << "0.2 s, then 0.2 s";
  }
}

// Four rows at once at stage 1, with 2 rows to go and a row to rise after every lock: 8 + 4 x 4 x 100
// points, the goal stops at 0, the stage is cleared after the routine and nothing rises after it.
TEST_F(ArcadePlay, AClearPastTheGoalScoresItAllAndEndsTheStageWithoutARisingRow) {
  writeText(1, stageText(StageSpec{10, 1, 1, 2, {}}));
  am->gameInit();
  holdGravity();
  clearWell();
  for (int r = 0; r < 4; ++r) fillRow(r, {0});
  events("sound");
  am->moveBlock->makeMoveBlock(7, 1);  // upright I in column 0, rows 0..3
  am->setOrigin(am->cellPos(1, 0));
  am->startParkBlock();
  std::vector<int> goals;
  int ran = until([&] {
    if (goals.empty() || goals.back() != am->missionCount) goals.push_back(am->missionCount);
    return am->gameEnd;
  });
  // 0.2 s, four rows of 0.1 + 0.2 s, and the last 0.2 s.
  EXPECT_EQ(ran, 12 + 4 * 18 + 12);
  EXPECT_EQ(goals, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(labelOf("missionCountTxt"), "0");
  EXPECT_EQ(am->score, 8 + 1600);
  EXPECT_TRUE(am->comboImg->gameObject->activeSelf());
  EXPECT_EQ(am->comboImg->spriteName, "x4");
  EXPECT_EQ(am->lines, 4);
  EXPECT_EQ(am->line_4_count, 1);
  frames(200);
  EXPECT_EQ(greyCells(), 0);
  auto s = soundNames();
  EXPECT_EQ(std::count(s.begin(), s.end(), "snd_move"), 0) << "no rising row, no added cell";
  EXPECT_EQ(std::count(s.begin(), s.end(), "snd_break"), 4);
}

// A row rises after every L-th lock of the stage and a cell is added after every B-th; none when the
// text gives 0.
TEST_F(ArcadePlay, RisingRowsAndAddedCellsComeByTheirCounts) {
  struct Case {
    int L, B;
    std::vector<std::pair<int, int>> after;  // rows risen and cells added after each of six locks
  } cases[] = {
      {3, 0, {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}}},
      {0, 2, {{0, 0}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 3}}},
      {0, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (auto& c : cases) {
    writeText(1, stageText(StageSpec{10, c.L, c.B, 50, {}}));
    am->gameInit();
    holdGravity();
    clearWell();
    for (int lock = 0; lock < 6; ++lock) {
      // Squares side by side high in the well, clear of what rises and is added below; the first one
      // tells how many rows rose.
      if (lock < 5)
        lockAt(4, 0, 12, 2 * lock);
      else
        lockAt(4, 0, 16, 4);
      int rows = 0;
      while (rows < 6 && !(am->grid[12 + rows][0] && look(12 + rows, 0) == 4)) ++rows;
      std::pair<int, int> got{rows, greyCells() - 10 * rows};
      EXPECT_EQ(got, c.after[lock]) << "L " << c.L << " B " << c.B << " lock " << lock + 1;
    }
  }
}

// With L = 1 and B = 1 both come after every lock, the rising row first: the new cell then sits on the
// risen row, never over its gap (where it would complete the row and is refused).
TEST_F(ArcadePlay, TheRowRisesBeforeTheCellIsAdded) {
  writeText(1, stageText(StageSpec{10, 1, 1, 50, {}}));
  for (int run = 0; run < 30; ++run) {
    am->gameInit();
    holdGravity();
    clearWell();
    events("sound");
    lockAt(4, 0, 14, 9);
    EXPECT_EQ(rowCount(0), 10);
    auto s = soundNames();
    int cells = greyCells() - 10;
    EXPECT_EQ(std::count(s.begin(), s.end(), "snd_move"), 1 + cells);
    for (int c = 0; c < 11; ++c)
      if (am->grid[1][c] && look(1, c) == 9) {
        EXPECT_EQ(am->grid[0][c], 1) << "a cell over the gap";
      }
  }
}

// The rows move up by one; what stands on row 18 stays there and the cells from row 17 join it; row 0
// is filled with grey cells but for one gap.
TEST_F(ArcadePlay, ARisingRowPushesRowSeventeenIntoTheTopRow) {
  clearWell();
  fill(18, 0, 1);
  fill(18, 1, 1);
  fill(17, 1, 2);
  fill(17, 2, 2);
  fill(3, 5, 6);
  events("sound");
  am->lineUp();
  EXPECT_EQ(look(18, 0), 1);
  EXPECT_EQ(look(18, 1), 2) << "row 17 writes over row 18";
  EXPECT_EQ(look(18, 2), 2);
  EXPECT_EQ(rowCount(17), 0);
  EXPECT_EQ(look(4, 5), 6);
  EXPECT_EQ(am->grid[3][5], 0);
  EXPECT_EQ(rowCount(0), 10);
  for (int c = 0; c < 11; ++c)
    if (am->grid[0][c]) {
      EXPECT_EQ(look(0, c), 9);
    }
  EXPECT_EQ(soundNames(), std::vector<std::string>{"snd_move"});
}

// An added cell lands on top of its column, never in rows 16 to 18 and never where it would complete
// its row; a refused one makes no sound.
TEST_F(ArcadePlay, AnAddedCellNeverLandsHighOrCompletesARow) {
  clearWell();
  for (int c = 0; c < 11; ++c)
    for (int r = 0; r <= (c == 5 ? 14 : 15); ++r)
      if (!(r < 15 && c == 4)) fill(r, c);  // no row full: column 4 is open below row 15
  events("sound");
  for (int i = 0; i < 60; ++i) am->makeBlock();
  EXPECT_EQ(greyCells(), 0);
  EXPECT_EQ(am->grid[15][5], 0) << "it would complete row 15";
  EXPECT_TRUE(soundNames().empty());

  // On an open well they pile up on their columns, each with its sound, until rows near completion
  // and the top three rows turn them away.
  clearWell();
  fill(0, 2);
  fill(1, 2);
  events("sound");
  for (int i = 0; i < 200; ++i) am->makeBlock();
  auto s = soundNames();
  EXPECT_EQ(static_cast<size_t>(greyCells()), s.size());
  EXPECT_GT(greyCells(), 100);
  for (int r = 0; r < 19; ++r) EXPECT_LT(rowCount(r), 11) << "row " << r;
  for (int c = 0; c < 11; ++c)
    for (int r = 0; r < 19; ++r)
      if (am->grid[r][c] && look(r, c) == 9) {
        EXPECT_LT(r, 16);
        if (r > 0) {
          EXPECT_EQ(am->grid[r - 1][c], 1) << "on top of its column";
        }
      }
}

// Every game over posts the best score to the arcade board, the offer and the final screen show the
// round, and the classic board is never posted.
TEST_F(ArcadePlay, GameOverPostsTheArcadeBoardAndShowsTheRound) {
  startStage(*this, 7);
  // The pause panel shows the keys; the final screen, with its buttons there, does not.
  am->pauseGame();
  ASSERT_TRUE(am->keyLegend);
  EXPECT_TRUE(am->keyLegend->gameObject->activeInHierarchy());
  am->resumeGame();
  am->score = 500;
  am->bestScore = 900;
  events("service");
  am->gameOver();
  EXPECT_TRUE(am->isContinued);
  EXPECT_EQ(labelOf("roundTxt"), "7");
  am->continueClose();
  EXPECT_TRUE(am->pause);
  EXPECT_EQ(labelOf("resultRoundTxt"), "7");
  EXPECT_FALSE(am->keyLegend->gameObject->activeInHierarchy());
  std::vector<json> posts;
  for (auto& e : events("service")) {
    EXPECT_NE(e["service"], "submitScore");
    if (e["service"] == "submitArcadeScore") posts.push_back(e["args"]);
  }
  EXPECT_EQ(posts, (std::vector<json>{json::array({"leaderboard_arcade_rank", 900}),
                                      json::array({"leaderboard_arcade_rank", 900})}));
  auto* img = w->findPath("resultRoundImg")->GetComponent<eng::UISprite>();
  auto* txt = w->findPath("resultRoundTxt")->GetComponent<eng::UILabel>();
  float a = static_cast<float>(img->width), b = eng::labelTextSize("7", txt->fontSize, txt->bold).first;
  EXPECT_FLOAT_EQ(img->gameObject->localPosition.x, -0.5f * (a + static_cast<int>(b)) + 130);
  EXPECT_FLOAT_EQ(txt->gameObject->localPosition.x, img->gameObject->localPosition.x + a + 10);
}

// A continue restarts the stage under the cover: its cells, speed and goal come back, the score and the
// stage stay; exactly one piece comes, once the well is uncovered. Offers cost 30, 40, ... over the
// whole run, and a replay starts the count again.
TEST_F(ArcadePlay, AContinueRestartsTheStageWithOnePieceAndCostsMoreEachTimeInARun) {
  writeText(5, stageText(StageSpec{40, 0, 0, 6, {greyRow({3}), greyRow({7})}}));
  Vars::starCount = 200;
  startStage(*this, 5);
  am->score = 1234;
  am->missionCount = 2;
  fillRow(10, {0});
  am->gameOver();
  EXPECT_EQ(am->continueCost, 30);
  am->continueOk();
  EXPECT_EQ(Vars::starCount, 170);
  // Count the pieces drawn from now on: each spawn (and the stage's own reset) draws a next piece.
  int draws = 0, lastNext = am->nextBlock->blockNum, spawnFrame = -1;
  for (int f = 1; f <= 240; ++f) {
    frames(1);
    if (am->nextBlock->blockNum != lastNext) {
      ++draws;
      lastNext = am->nextBlock->blockNum;
      if (!am->isPark && spawnFrame < 0) spawnFrame = f;
    }
    if (f == 38) {
      EXPECT_EQ(marksShown(), 19) << "covered from the top down, one mark every 0.02 s";
      EXPECT_EQ(am->missionCount, 6);
      EXPECT_EQ(rowCount(10), 0);
    }
  }
  EXPECT_EQ(draws, 2) << "the restart's next piece and one spawn";
  EXPECT_EQ(spawnFrame, 19 * 2 + 18 + 19 * 2);
  EXPECT_EQ(marksShown(), 0);
  EXPECT_FALSE(am->gameEnd);
  EXPECT_EQ(am->score, 1234);
  EXPECT_EQ(am->stageNum, 5);
  EXPECT_NEAR(am->downTime, 0.6, 1e-6);
  EXPECT_EQ(rowCount(0), 10);
  EXPECT_EQ(look(0, 0), 9);
  EXPECT_EQ(am->grid[0][3], 0);
  EXPECT_EQ(am->grid[1][7], 0);

  // The next offer of the run, a stage later, asks 40; a new run starts again at 30.
  clearStageNow();
  until([&] { return !am->isPark; });
  am->gameOver();
  EXPECT_EQ(am->continueCost, 40);
  EXPECT_EQ(labelOf("continueCostTxt"), "-40");
  am->continueClose();
  am->replayClick();
  frames(18);
  am->gameOver();
  EXPECT_EQ(am->continueCost, 30);
}

// The purchase result panel shows the answer for 1.5 s; only a completed purchase while the offer is
// up continues the game, and only once.
TEST_F(ArcadePlay, APurchaseResultContinuesAnOfferOnceAtMost) {
  am->buyComplete();
  EXPECT_EQ(labelOf("buyResultTxt"), "Purchase\nComplete!!");
  EXPECT_EQ(w->findPath("buyResultPanel")->localPosition, (eng::Vec3{0, 0, 0}));
  frames(90);
  EXPECT_EQ(w->findPath("buyResultPanel")->localPosition, (eng::Vec3{4500, 0, 0}));
  EXPECT_FALSE(am->gameEnd) << "no offer was up: nothing to continue";

  am->gameOver();
  int stars = Vars::starCount;
  am->buyComplete();
  am->buyComplete();
  frames(90);
  EXPECT_FALSE(am->isContinued);
  EXPECT_TRUE(am->clearing) << "one continue under way";
  EXPECT_EQ(Vars::starCount, stars) << "without taking stars";
  frames(200);
  EXPECT_FALSE(am->gameEnd);
  am->buyFailed();
  EXPECT_EQ(labelOf("buyResultTxt"), "Purchase\nFailed!!");
  am->buyCancel();
  EXPECT_EQ(labelOf("buyResultTxt"), "Purchase\nCancel!!");
}

struct ArcadeWithoutDevKeys : Game {
  ArcadeWithoutDevKeys() { devKeys = false; }
};

// The shortcuts 1 (clear the stage) and 2 (add a cell) are a developer's only.
TEST_F(ArcadeWithoutDevKeys, KeysOneAndTwoDoNothing) {
  clearWell();
  for (eng::Key k : {eng::Key::Alpha1, eng::Key::Alpha2}) {
    w->input.keyEvent(k, true);
    frames(1);
    w->input.keyEvent(k, false);
    frames(1);
  }
  EXPECT_FALSE(am->gameEnd);
  EXPECT_EQ(greyCells(), 0);
}

TEST_F(ArcadePlay, KeyOneClearsTheStageAndKeyTwoAddsACell) {
  clearWell();
  w->input.keyEvent(eng::Key::Alpha2, true);
  frames(1);
  w->input.keyEvent(eng::Key::Alpha2, false);
  EXPECT_EQ(greyCells(), 1);
  w->input.keyEvent(eng::Key::Alpha1, true);
  frames(1);
  EXPECT_TRUE(am->gameEnd);
  EXPECT_FALSE(am->isFirstStage);
}

}  // namespace
}  // namespace arcade
