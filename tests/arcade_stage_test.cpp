// The arcade's stage cycle on Arcade2: which text a stage plays and how fast, the clear bonus, the
// cover and the reveal, the next-round panel, the score over stages and the ways a run begins again.
#include "tests/support/arcade_game.h"
#include "ui/panel_keys.h"

namespace arcade {
namespace {

struct ArcadeStages : Game {};

// Stage n plays text n up to 30, then 21..29 and 20 over and over, at 0.09, 0.08 and then 0.07 s.
TEST_F(ArcadeStages, StagesAboveThirtyRepeatTheLastTenTextsFaster) {
  // Each text says which it is by its goal.
  for (int n = 1; n <= 30; ++n) writeText(n, stageText(StageSpec{50, 0, 0, 100 + n, {}}));
  struct Case {
    int stage, text;
    float fall;
  } cases[] = {{30, 30, 0.5f},  {31, 21, 0.09f}, {32, 22, 0.08f}, {33, 23, 0.07f},
               {39, 29, 0.07f}, {40, 20, 0.07f}, {41, 21, 0.07f}};
  for (auto& c : cases) {
    am->stageNum = c.stage - 1;
    am->isFirstStage = true;  // the stage starts at once, without a reveal
    am->stageNum = c.stage;
    am->loadLevel(c.stage);
    EXPECT_EQ(am->missionCount, 100 + c.text) << "stage " << c.stage;
    EXPECT_NEAR(am->downTime, c.fall, 1e-6) << "stage " << c.stage;
    EXPECT_EQ(labelOf("stageTxt"), std::to_string(c.stage));
  }
}

// The bonus counts the lowest empty row and every row above it, 10, 20, ... points, one mark every
// 0.05 s (3 frames); the cover then closes the rest of the well.
TEST_F(ArcadeStages, TheClearBonusCountsTheEmptyRowsAboveTheStack) {
  struct Case {
    int stack;  // rows filled from the bottom (one hole each, so none is full)
    int lastLine, bonus, marks;
  } cases[] = {{0, 0, 1900, 19}, {4, 4, 1200, 15}, {19, -1, 0, 0}};
  for (auto& c : cases) {
    am->gameInit();
    Vars::playTime = 0;  // no next-round panel
    clearWell();
    for (int r = 0; r < c.stack; ++r) fillRow(r, {r % 11});
    int before = am->score;
    am->startLevelClear();
    frames(120);  // the fanfare's 2 s
    EXPECT_EQ(am->lastLine, c.lastLine);
    frames(3 * c.marks);
    EXPECT_EQ(am->score - before, c.bonus) << "stack " << c.stack;
    EXPECT_EQ(marksShown(), c.marks);
    // The board is posted; a second later the cover closes over the rest of the well, three frames a
    // row, and the next stage's reveal begins on the frame after.
    EXPECT_EQ(serviceCalls("submitArcadeScore"),
              std::vector<json>{json::array({"leaderboard_arcade_rank", am->bestScore})});
    frames(59 + 3 * (19 - c.marks));
    EXPECT_EQ(marksShown(), 19) << "stack " << c.stack;
    EXPECT_EQ(am->stageNum, 1);
    frames(1);
    EXPECT_EQ(am->stageNum, 2);
    EXPECT_EQ(marksShown(), 18);
  }
}

TEST_F(ArcadeStages, TheScoreCarriesIntoTheNextStageAndAReplayStartsFromNothing) {
  clearWell();
  holdGravity();
  lockAt(4, 0, 5, 3);  // 8 points at stage 1
  EXPECT_EQ(am->score, 8);
  clearStageNow();
  ASSERT_EQ(am->stageNum, 2);
  EXPECT_EQ(am->score, 8 + 1900);
  EXPECT_EQ(labelOf("scoreTxt"), "1908");
  EXPECT_EQ(labelOf("bestTxt"), "1908");
  EXPECT_EQ(w->prefs->GetInt("bestScore_arcade"), 1908);

  am->replayClick();
  frames(18);
  EXPECT_EQ(am->stageNum, 1);
  EXPECT_EQ(am->score, 0);
  EXPECT_EQ(labelOf("scoreTxt"), "0");
  EXPECT_EQ(am->bestScore, 1908);
  EXPECT_TRUE(am->isFirstStage);
  EXPECT_EQ(marksShown(), 0) << "a new run starts uncovered";
}

// Stage 1 starts at once with its music; a later stage starts under the cover, with the piece of the
// stage before parked out of sight until the reveal has uncovered the well (0.95 s).
TEST_F(ArcadeStages, ALaterStageIsRevealedBeforeItsFirstPiece) {
  EXPECT_FALSE(am->isPark);
  EXPECT_EQ(marksShown(), 0);
  am->startLevelClear();
  until([&] { return am->stageNum == 2; });
  ASSERT_TRUE(am->isStart);
  EXPECT_FALSE(am->gameEnd);
  EXPECT_EQ(marksShown(), 18) << "the bottom mark goes first";
  eng::Vec3 parked = am->origin();
  events("music");
  // Keys and the hold do not reach the parked piece during the reveal.
  for (eng::Key k : {eng::Key::Down, eng::Key::Left, eng::Key::Right, eng::Key::Space}) {
    w->input.keyEvent(k, true);
    frames(1);
    w->input.keyEvent(k, false);
    frames(1);
  }
  am->hold();
  EXPECT_EQ(am->origin(), parked);
  EXPECT_FALSE(am->isHold);
  // 19 marks of 3 frames each; 8 of them have run above.
  EXPECT_EQ(until([&] { return !am->isPark; }), 57 - 8);
  EXPECT_EQ(marksShown(), 0);
  EXPECT_NE(am->getGrid(am->origin()), nullptr) << "the new piece is in the well";
  // The music begins with the piece, from its start.
  auto music = events("music");
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back(), (json{{"music", "play"}, {"name", "snd_bgm_arcade"}, {"volume", 0.3}}));
}

// Stage starts count play time; at the third since the last advert the next-round panel waits for
// the player, so with no advert shown it follows stages 3, 6, 9 ...
TEST_F(ArcadeStages, TheNextRoundPanelFollowsEveryThirdStage) {
  std::vector<int> panels;
  for (int stage = 1; stage <= 6; ++stage) {
    clearStageNow();
    if (am->isCheckNext) {
      panels.push_back(stage);
      EXPECT_EQ(labelOf("roundTxt2"), std::to_string(stage));
      EXPECT_TRUE(w->findPath("nextPanel")->activeSelf());
      EXPECT_EQ(am->stageNum, stage) << "the panel waits";
      am->clearClick();
      EXPECT_FALSE(w->findPath("nextPanel")->activeSelf());
      until([&] { return am->stageNum == stage + 1 && !am->gameEnd; });
    }
    ASSERT_EQ(am->stageNum, stage + 1);
  }
  EXPECT_EQ(panels, (std::vector<int>{3, 6}));
}

// The next-round panel answers the keyboard too: its button has the focus ring, and Return (or a
// gamepad's A, which arrives as Space) presses it.
TEST_F(ArcadeStages, ReturnOrSpacePressesTheNextRoundButton) {
  for (eng::Key key : {eng::Key::Return, eng::Key::Space}) {
    while (!am->isCheckNext) clearStageNow();
    const int stage = am->stageNum;
    frames(PanelKeys::kSettleFrames);
    eng::GameObject* ring = w->findPath("UI Root/nextPanel/nextBtn/focusRing");
    ASSERT_NE(ring, nullptr) << "the focused button is marked";
    EXPECT_EQ(ring->GetComponent<eng::UISprite>()->spriteName, "focus_ring");
    w->input.keyEvent(key, true);
    frames(1);
    w->input.keyEvent(key, false);
    frames(1);
    EXPECT_FALSE(am->isCheckNext);
    EXPECT_FALSE(w->findPath("nextPanel")->activeSelf());
    until([&] { return am->stageNum == stage + 1 && !am->gameEnd; });
  }
}

TEST_F(ArcadeStages, TheRoundOnThePanelIsCentredPictureFirst) {
  for (int i = 0; i < 2; ++i) clearStageNow();
  am->stageNum = 12;
  am->showNextPanel();
  auto* img = w->findPath("roundimg2")->GetComponent<eng::UISprite>();
  auto* txt = w->findPath("roundTxt2")->GetComponent<eng::UILabel>();
  int a = img->width, b = static_cast<int>(eng::labelTextSize("12", txt->fontSize, txt->bold).first);
  EXPECT_EQ(img->gameObject->localPosition, (eng::Vec3{static_cast<float>(-((a + b) / 2)), 83, 0}));
  EXPECT_EQ(txt->gameObject->localPosition, (eng::Vec3{static_cast<float>(-((a + b) / 2) + a + 5), 102, 0}));
}

// "nextStage" goes on only from a cleared stage, and only once: a replay's own advert closing, a
// second notice or one in the middle of a stage changes nothing.
TEST_F(ArcadeStages, ALateOrSecondNextStageIsIgnored) {
  w->findPath("AcadeManager")->SendMessage("nextStage");
  frames(60);
  EXPECT_EQ(am->stageNum, 1) << "nothing to go on from";

  clearStageNow();
  ASSERT_EQ(am->stageNum, 2);
  am->replayClick();
  frames(18);
  ASSERT_TRUE(am->isFirstStage);
  w->findPath("AcadeManager")->SendMessage("nextStage");
  frames(120);
  EXPECT_EQ(am->stageNum, 1);
  EXPECT_EQ(marksShown(), 0);

  // The next-round panel waits for its button; the button's advert answers once.
  Vars::playTime = 3;
  am->startLevelClear();
  until([&] { return am->isCheckNext; });
  w->findPath("AcadeManager")->SendMessage("nextStage");
  frames(120);
  EXPECT_EQ(am->stageNum, 1);
  EXPECT_TRUE(am->isCheckNext);
  am->clearClick();  // no advert is ready: "nextStage" comes at once
  w->findPath("AcadeManager")->SendMessage("nextStage");
  until([&] { return am->stageNum > 1; });
  frames(120);
  EXPECT_EQ(am->stageNum, 2) << "one stage on, not two";
}

// A replay's run starts under its advert; its first piece waits there until the advert has closed.
TEST_F(ArcadeStages, TheFirstPieceOfAReplayWaitsForItsAdvert) {
  auto& ads = *dynamic_cast<ScriptedAds*>(AdMobManager::Instance()->ads());
  ads.answerInterstitial("loaded");
  Vars::playTime = 3;
  am->replayClick();
  frames(18);
  ASSERT_TRUE(ads.interstitialShowing);
  const eng::Vec3 at = am->moveBlock->gameObject->localPosition;
  frames(300);
  EXPECT_EQ(am->moveBlock->gameObject->localPosition, at);
  ads.answerInterstitial("closed");
  frames(90);
  EXPECT_LT(am->moveBlock->gameObject->localPosition.y, at.y);
}

// A goal of 0 rows is reached by the first lock.
TEST_F(ArcadeStages, AGoalOfNoRowsEndsTheStageAtTheFirstLock) {
  writeText(2, stageText(StageSpec{10, 1, 1, 0, {}}));
  clearStageNow();
  ASSERT_EQ(am->stageNum, 2);
  until([&] { return !am->isPark; });
  clearWell();
  holdGravity();
  lockAt(4, 0, 5, 3);
  EXPECT_TRUE(am->gameEnd);
  EXPECT_EQ(greyCells(), 0) << "no rising row or added cell after the clearing lock";
  until([&] { return am->stageNum == 3; });
}

// A text that lacks what a stage needs starts nothing; the run waits, and the back key leads out.
TEST_F(ArcadeStages, AStageThatCannotBeReadStartsNothingAndTheBackKeyLeadsOut) {
  writeText(2, "{\"lineUp\":0,\"makeBlock\":0}\n{\"mission1\":\"1_3\"}\n");
  clearStageNow();
  until([&] { return am->stageNum == 2; });
  frames(120);
  EXPECT_EQ(marksShown(), 19) << "the well stays covered";
  EXPECT_TRUE(am->waitingStage);
  bool logged = false;
  for (auto& l : logLines()) logged |= l.find("\"startSpeed\"") != std::string::npos;
  EXPECT_TRUE(logged);
  expectBackKeyLeadsToTitle();
}

}  // namespace
}  // namespace arcade
