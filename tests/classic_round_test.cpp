// The life of a game: hold, pause by button, back key and app notice, the replay's advert, the
// continue offer with its price, the paid board clear, the shop, and the ways out.
#include "engine/ui/touch_area.h"
#include "support/classic_game.h"

namespace {

using classic::Cell;

struct ClassicRound : classic::Game {
  void SetUp() override {
    Game::SetUp();
    clearWell();
  }
  eng::TouchArea* areaOf(const char* path) { return find(path)->GetComponent<eng::TouchArea>(); }
  void click(const char* path) {
    eng::TouchArea* a = areaOf(path);
    ASSERT_NE(a, nullptr) << path;
    a->press();
    a->release(true);
  }
  void key(eng::Key k) {
    w->input.keyEvent(k, true);
    frames(1);
    w->input.keyEvent(k, false);
    frames(1);
  }
  // Ends the game as a spawn on a full top would.
  void loseGame() {
    fill(17, 5);
    gm->makeMoveBlock();
    ASSERT_TRUE(gm->gameEnd);
  }
  bool shown(const char* path) { return posOf(path).x == 0 && posOf(path).y == 0; }
  ScriptedAds& ads() { return *dynamic_cast<ScriptedAds*>(AdMobManager::Instance()->ads()); }
};

TEST_F(ClassicRound, HoldOncePerPieceAndSwapBack) {
  gm->nextBlock->makeMoveBlock(2, 0);
  gm->makeMoveBlock();  // falling: kind 2; next: random
  piece().makeMoveBlock(5, 2);
  place(5, 2, 12, 5);
  gm->timer = 0.37f;
  int next = gm->nextBlock->blockNum, nextRot = gm->nextBlock->rotNum;
  eng::TouchArea* btn = areaOf("UI Root/holdBtn");
  btn->press();
  EXPECT_TRUE(gm->isHold);
  EXPECT_TRUE(gm->holdBlock->gameObject->activeSelf());
  EXPECT_EQ(gm->holdBlock->blockNum, 5);
  EXPECT_EQ(gm->holdBlock->rotNum, 2);
  EXPECT_EQ(piece().blockNum, next);
  EXPECT_EQ(piece().rotNum, nextRot);
  EXPECT_EQ(originCell().second, 5);
  EXPECT_GE(originCell().first, 16);
  EXPECT_FLOAT_EQ(gm->timer, 0.37f);  // the swap does not refill the fall timer
  EXPECT_FALSE(btn->isEnabled);
  EXPECT_FLOAT_EQ(gm->holdBtn->GetComponent<eng::UISprite>()->alpha(), 0.5f);
  // A second press with the same piece is refused by the button itself.
  int falling = piece().blockNum;
  btn->press();
  EXPECT_EQ(piece().blockNum, falling);
  EXPECT_EQ(gm->holdBlock->blockNum, 5);
  // The next spawn makes it usable; the held piece comes back as it went in.
  place(falling, piece().rotNum, 0, 5);
  gm->downMoveBlock();
  until([&] { return !gm->isPark; });
  EXPECT_TRUE(btn->isEnabled);
  EXPECT_FLOAT_EQ(gm->holdBtn->GetComponent<eng::UISprite>()->alpha(), 1.f);
  int spawned = piece().blockNum;
  btn->press();
  EXPECT_EQ(piece().blockNum, 5);
  EXPECT_EQ(piece().rotNum, 2);
  EXPECT_EQ(originCell(), (Cell{17, 5}));
  EXPECT_EQ(gm->holdBlock->blockNum, spawned);
}

TEST_F(ClassicRound, HoldIsOffDuringTheLockAndEmptyAfterAReset) {
  place(4, 0, 0, 5);
  gm->downMoveBlock();
  EXPECT_FALSE(areaOf("UI Root/holdBtn")->isEnabled);
  until([&] { return !gm->isPark; });
  gm->hold();
  EXPECT_TRUE(gm->isHold);
  gm->gameReset();
  EXPECT_FALSE(gm->isHold);
  EXPECT_FALSE(gm->holdBlock->gameObject->activeSelf());
}

// The hold key (C or Shift, a gamepad's shoulder) does what a touch of the button does, and no more.
TEST_F(ClassicRound, TheHoldKeyHoldsOncePerPieceLikeTheButton) {
  place(5, 2, 12, 5);
  key(eng::Key::Hold);
  EXPECT_TRUE(gm->isHold);
  EXPECT_EQ(gm->holdBlock->blockNum, 5);
  const int falling = piece().blockNum;
  key(eng::Key::Hold);
  EXPECT_EQ(piece().blockNum, falling) << "a second hold of the same piece";
  place(falling, 0, 0, 5);
  gm->downMoveBlock();
  key(eng::Key::Hold);
  EXPECT_EQ(gm->holdBlock->blockNum, 5) << "during the lock";
  until([&] { return !gm->isPark; });
  gm->pauseGame();
  const int spawned = piece().blockNum;
  key(eng::Key::Hold);
  EXPECT_EQ(gm->holdBlock->blockNum, 5) << "while paused";
  gm->resumeGame();
  key(eng::Key::Hold);
  EXPECT_EQ(piece().blockNum, 5);
  EXPECT_EQ(gm->holdBlock->blockNum, spawned);
}

// The pause panel shows the keys as they are bound; the final screen, with its own buttons there,
// does not.
TEST_F(ClassicRound, ThePausePanelShowsTheKeys) {
  w->input.setKeyLabel(eng::Key::Hold, "H");
  gm->pauseGame();
  ASSERT_TRUE(gm->keyLegend);
  EXPECT_TRUE(gm->keyLegend->gameObject->activeInHierarchy());
  EXPECT_NE(gm->keyLegend->text.find("HOLD H"), std::string::npos) << gm->keyLegend->text;
  EXPECT_NE(gm->keyLegend->text.find("TURN Space"), std::string::npos) << gm->keyLegend->text;
  gm->resumeGame();
  gm->isContinue = true;
  loseGame();
  EXPECT_FALSE(gm->keyLegend->gameObject->activeInHierarchy());
}

TEST_F(ClassicRound, PauseByButtonBackKeyAndAppNotice) {
  click("UI Root/pauseBtn");
  frames(17);
  EXPECT_FALSE(gm->pause);
  frames(1);  // 0.3 s
  EXPECT_TRUE(gm->pause);
  EXPECT_TRUE(shown("UI Root/pausePanel"));
  EXPECT_EQ(gm->resultTxt->text, "PAUSE");
  EXPECT_EQ(gm->resultImg->spriteName, "title_pause_en");
  EXPECT_FALSE(gm->resultObj->activeSelf());
  EXPECT_TRUE(gm->handBtn->gameObject->activeSelf());
  EXPECT_EQ(gm->resumeBtn->localPosition, (eng::Vec3{0, -120, 0}));
  // Time stands still while paused.
  float timer = gm->timer;
  eng::Vec3 o = gm->origin();
  frames(120);
  EXPECT_EQ(gm->timer, timer);
  EXPECT_EQ(gm->origin(), o);
  click("UI Root/pausePanel/resumeBtn");
  frames(18);
  EXPECT_FALSE(gm->pause);
  EXPECT_EQ(posOf("UI Root/pausePanel").x, -1500);
  // The back key pauses and resumes at once.
  key(eng::Key::Escape);
  EXPECT_TRUE(gm->pause);
  key(eng::Key::Escape);
  EXPECT_FALSE(gm->pause);
  // Leaving the app pauses the game.
  w->notifyPause(true);
  EXPECT_TRUE(gm->pause);
}

TEST_F(ClassicRound, TheReplaysOwnAdvertDoesNotPauseTheNewGame) {
  ads().answerInterstitial("loaded");
  loseGame();
  gm->continueClose();
  click("UI Root/pausePanel/replayBtn");
  frames(18);
  EXPECT_FALSE(gm->gameEnd);
  EXPECT_TRUE(gm->showAd);
  EXPECT_TRUE(ads().interstitialShowing);
  // Under the advert the new game's first piece stands still, keys and all.
  const eng::Vec3 start = gm->moveBlock->gameObject->localPosition;
  key(eng::Key::Left);
  frames(120);
  EXPECT_EQ(gm->moveBlock->gameObject->localPosition, start);
  // The advert covers the app and closes again: two notices, neither pauses.
  w->notifyPause(true);
  EXPECT_FALSE(gm->pause);
  ads().answerInterstitial("closed");
  w->notifyPause(false);
  EXPECT_FALSE(gm->pause);
  frames(1);
  EXPECT_FALSE(gm->showAd);
  // Then it falls a row a second.
  frames(60);
  EXPECT_EQ(gm->moveBlock->gameObject->localPosition.y, start.y - 42);
  // From now on leaving the app pauses again.
  w->notifyPause(true);
  EXPECT_TRUE(gm->pause);
}

TEST_F(ClassicRound, AReplayWithoutAnAdvertPausesOnTheNextNotice) {
  loseGame();
  gm->continueClose();
  gm->replayGame();
  EXPECT_FALSE(gm->showAd);
  w->notifyPause(true);
  EXPECT_TRUE(gm->pause);
}

TEST_F(ClassicRound, ContinueOffersCostThirtyThenForty) {
  signIn();
  gm->score = 500;
  gm->bestScore = 900;
  loseGame();
  EXPECT_TRUE(gm->isContinued);
  EXPECT_TRUE(shown("UI Root/continuePanel"));
  EXPECT_EQ(gm->continueCostTxt->text, "-30");
  EXPECT_FALSE(gm->notReady->gameObject->activeSelf());
  EXPECT_EQ(soundNames(), (std::vector<std::string>{"snd_continue"}));
  // Declined: the final screen, and the best score (not this game's) is posted.
  w->takeEvents();
  click("UI Root/continuePanel/closeBtn");
  EXPECT_FALSE(gm->isContinued);
  EXPECT_TRUE(gm->pause);
  EXPECT_EQ(gm->resultTxt->text, "GAME\nOVER");
  EXPECT_EQ(gm->resultImg->spriteName, "title_result_en");
  EXPECT_TRUE(gm->resultObj->activeSelf());
  EXPECT_EQ(find("UI Root/pausePanel/resultObj/curScore")->GetComponent<eng::UILabel>()->text, "500");
  EXPECT_EQ(find("UI Root/pausePanel/resultObj/bestScore")->GetComponent<eng::UILabel>()->text, "900");
  EXPECT_FALSE(gm->resumeBtn->activeSelf());
  EXPECT_EQ(gm->homeBtn->localPosition, (eng::Vec3{-100, -180, 0}));
  EXPECT_FALSE(gm->handBtn->gameObject->activeSelf());
  auto posted = serviceCalls("submitScore");
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back()[1], 900);
  // A second end in the same game asks 40.
  gm->gameReset();
  Vars::starCount = 100;
  loseGame();
  EXPECT_EQ(gm->continueCost, 30);
  click("UI Root/continuePanel/continueBtn");
  until([&] { return !gm->gameEnd; });
  loseGame();
  EXPECT_EQ(gm->continueCost, 40);
  EXPECT_EQ(gm->continueCostTxt->text, "-40");
}

TEST_F(ClassicRound, PaidContinueClearsTheBoardInSevenBeats) {
  Vars::starCount = 30;
  for (int r = 0; r < 19; ++r) fill(r, r % 11);
  fill(17, 5);
  gm->score = 1234;
  gm->lines = 7;
  gm->makeMoveBlock();
  ASSERT_TRUE(gm->isContinued);
  w->takeEvents();
  click("UI Root/continuePanel/continueBtn");
  EXPECT_EQ(Vars::starCount, 0);
  EXPECT_EQ(w->prefs->GetInt("star"), 0);
  EXPECT_EQ(gm->starCountTxt->text, "0");
  EXPECT_EQ(posOf("UI Root/continuePanel").x, -2500);
  gm->continueOk();  // the offer is gone: nothing more is paid
  EXPECT_EQ(Vars::starCount, 0);
  // Row 18 at once, then three rows a beat, 0.2 s apart.
  std::vector<int> beats;  // frames at which the break sound plays
  std::vector<int> filledTop;
  int spawn = -1;
  for (int f = 0; f <= 100 && spawn < 0; ++f) {
    if (f > 0) w->step();
    for (auto& s : soundNames())
      if (s == "snd_break") beats.push_back(f);
    int top = 19;
    while (top > 0 && rowCount(top - 1) == 0) --top;
    filledTop.push_back(top);
    if (!gm->gameEnd) spawn = f;
    if (f == 30) {
      // The clear runs to its end: the back key does not send the player home, hold waits.
      gm->backKey();
      gm->hold();
      EXPECT_TRUE(events("scene").empty());
      EXPECT_FALSE(gm->isHold);
    }
  }
  EXPECT_EQ(beats, (std::vector<int>{0, 12, 24, 36, 48, 60, 72}));
  EXPECT_EQ(filledTop[0], 18);   // row 18 gone at once
  EXPECT_EQ(filledTop[12], 15);  // then 17, 16 and 15
  EXPECT_EQ(filledTop[72], 0);
  EXPECT_EQ(spawn, 84);  // the next piece 0.2 s after the last beat
  EXPECT_FALSE(gm->gameEnd);
  EXPECT_FALSE(gm->pause);
  EXPECT_EQ(gm->score, 1234);
  EXPECT_EQ(gm->lines, 7);
  EXPECT_EQ(originCell().second, 5);
  // After a paid continue the back key pauses.
  key(eng::Key::Escape);
  EXPECT_TRUE(gm->pause);
}

TEST_F(ClassicRound, ShortOfStarsTheShopOpensAndTheOfferStays) {
  Vars::starCount = 29;
  loseGame();
  click("UI Root/continuePanel/continueBtn");
  eng::GameObject* shop = w->Find("shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->parent()->name, "UI Root");
  EXPECT_TRUE(gm->isShop);
  EXPECT_TRUE(gm->isContinued);
  EXPECT_FALSE(shown("UI Root/continuePanel")) << "the offer waits out of sight under its shop";
  EXPECT_EQ(Vars::starCount, 29);
  // The back key with a purchase under way does nothing; then it closes the shop.
  Vars::isIAP = true;
  key(eng::Key::Escape);
  EXPECT_NE(w->Find("shop"), nullptr);
  Vars::isIAP = false;
  key(eng::Key::Escape);
  EXPECT_EQ(w->Find("shop"), nullptr);
  EXPECT_FALSE(gm->isShop);
  EXPECT_TRUE(gm->isContinued);
  EXPECT_TRUE(shown("UI Root/continuePanel"));
  // With enough stars now, the offer is taken.
  Vars::starCount = 45;
  click("UI Root/continuePanel/continueBtn");
  EXPECT_EQ(Vars::starCount, 15);
}

TEST_F(ClassicRound, BackKeyThroughTheEnd) {
  loseGame();
  key(eng::Key::Escape);  // the offer: declined
  EXPECT_FALSE(gm->isContinued);
  EXPECT_TRUE(gm->pause);
  EXPECT_EQ(gm->resultTxt->text, "GAME\nOVER");
  w->takeEvents();
  key(eng::Key::Escape);  // the final screen: home
  auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["scene"], "Title");
}

TEST_F(ClassicRound, ReplayStartsAFreshGame) {
  gm->score = 700;
  gm->lines = 12;
  gm->downTime = 0.5f;
  fill(3, 3);
  loseGame();
  gm->continueClose();
  click("UI Root/pausePanel/replayBtn");
  frames(18);
  EXPECT_EQ(gm->score, 0);
  EXPECT_EQ(gm->lines, 0);
  EXPECT_FLOAT_EQ(gm->downTime, 1);
  EXPECT_EQ(gm->continueTime, 0);
  EXPECT_FALSE(gm->pause);
  EXPECT_FALSE(gm->gameEnd);
  EXPECT_EQ(gm->grid[3][3], 0);
  EXPECT_EQ(look(3, 3), 0);
  EXPECT_EQ(posOf("UI Root/pausePanel").x, -1500);
}

TEST_F(ClassicRound, AResetDuringALockKeepsTheOldLockOutOfTheNewGame) {
  for (int r = 0; r < 2; ++r) fillRow(r, {0});
  place(7, 1, 1, 0);
  gm->downMoveBlock();
  frames(13);  // the first row is gone, the second is about to go
  gm->gameReset();
  until([&] { return false; }, 60);
  EXPECT_EQ(gm->score, 0);
  EXPECT_EQ(gm->lines, 0);
}

TEST_F(ClassicRound, BombsAtFilledCellsOnly) {
  size_t before = gm->effectPanel->childCount();
  gm->attack(3);
  EXPECT_EQ(gm->effectPanel->childCount(), before);
  fill(2, 4);
  gm->attack(3);
  EXPECT_EQ(gm->effectPanel->childCount(), before + 1);
  // The bomb lands on its cell and tells the controller: one grey row with two holes comes in.
  w->takeEvents();
  int flight = until([&] { return gm->grid[3][4] == 1; }, 200);
  EXPECT_GT(flight, 20);
  EXPECT_EQ(events("message").size(), 1u);  // {"message":"boomBlock","to":"GameManager"}
  EXPECT_EQ(rowCount(0), 9);
  for (int c = 0; c < 11; ++c)
    if (gm->grid[0][c]) {
      EXPECT_EQ(look(0, c), 9);
    }
  EXPECT_EQ(gm->grid[2][4], 0);
}

TEST_F(ClassicRound, ALandingPushesEveryRowUpAndLiftsARestingPiece) {
  fillRow(0, {3}, 2);
  fill(1, 6, 4);
  place(4, 0, 2, 5);  // resting on [1, 6]
  holdGravity();
  gm->boomBlock(gm->blocks[1][6].get());
  EXPECT_EQ(rowCount(1), 10);
  EXPECT_EQ(look(1, 0), 2);
  EXPECT_EQ(gm->grid[2][6], 1);
  EXPECT_EQ(look(2, 6), 4);
  EXPECT_EQ(rowCount(0), 9);
  EXPECT_EQ(originCell(), (Cell{3, 5}));
  EXPECT_FLOAT_EQ(gm->timer, 0.01f);
  frames(1);  // the next tick's gravity step finds it resting
  EXPECT_TRUE(gm->isPark);
}

TEST_F(ClassicRound, ALandingPushingSquaresOutOfTheTopEndsTheGameOnce) {
  fill(18, 2);
  fill(18, 7);
  fill(17, 2);
  gm->boomBlock(gm->blocks[0][0].get());
  EXPECT_TRUE(gm->gameEnd);
  EXPECT_EQ(gm->continueTime, 1);
  EXPECT_EQ(gm->continueCost, 30);
  EXPECT_EQ(gm->grid[18][2], 1);  // pushed up from row 17 into the top row
  EXPECT_EQ(gm->grid[18][7], 1);  // stays where it was
  EXPECT_EQ(rowCount(0), 9);
}

TEST_F(ClassicRound, BombRunHoldsGravityUntilItsLastBomb) {
  gm->startAttackUp(3);
  EXPECT_TRUE(gm->isAttack);
  float timer = gm->timer;
  frames(35);
  EXPECT_TRUE(gm->isAttack);
  EXPECT_EQ(gm->timer, timer);
  frames(19);  // three bombs 0.3 s apart, and 0.3 s after the last
  EXPECT_FALSE(gm->isAttack);
  gm->startAttackUp(0);
  EXPECT_FALSE(gm->isAttack);
}

}  // namespace

namespace {

// A damaged preference file must not break the scene: stored values that mean nothing are refused.
struct ClassicDamagedPrefs : classic::Game {
  void beforeScene() override {
    w->prefs->SetInt("level", -4);
    w->prefs->SetInt("levelCount", -9);
    w->prefs->SetInt("hand", 7);
    w->prefs->SetInt("bestScore", 1234);
  }
};

TEST_F(ClassicDamagedPrefs, StartsFromLevelZeroWithThePadOnTheLeft) {
  EXPECT_EQ(Vars::level, 0);
  EXPECT_EQ(Vars::levelCount, 0);
  EXPECT_EQ(gm->missionCountTxt->text, "0/2");
  EXPECT_EQ(Vars::hand, 0);
  EXPECT_EQ(gm->boxBtn->localPosition.x, -104);
  EXPECT_EQ(gm->bestScore, 1234);
  EXPECT_EQ(gm->bestTxt->text, "1234");
}

}  // namespace
