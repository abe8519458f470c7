/*
 * Runs one numbered level after another on the play core. gameInit begins a run at the selected
 * level and calls loadLevel, which has the loader read the text; the loader's message then leads
 * to gameReset, which checks the rule, stops old work, fills the well and starts the round.
 * Success comes back through levelReady, not through a return value of the reset. The goals
 * preview has its own clock, polled by Update, and each new piece counts down to the next
 * speed-up.
 */
#include "modes/level/level_manager.h"

#include <algorithm>
#include <string>

#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/level/levels.h"
#include "modes/level/mission_manager.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

using namespace play;

const eng::TypeInfo& LevelManager::Type() {
  using L = LevelManager;
  static const eng::TypeInfo t = eng::TypeBuilder<L>("LevelManager")
                                     .inherit(PlayCore::Type())
                                     .field("mManager", &L::mManager)
                                     .field("stageNum", &L::stageNum)
                                     .field("maxSpeed", &L::maxSpeed)
                                     .field("upCount", &L::upCount)
                                     .field("createCount", &L::createCount)
                                     .field("speedUpCount", &L::speedUpCount)
                                     .field("isShowPreview", &L::isShowPreview)
                                     .field("missionPreview", &L::missionPreview)
                                     .field("stageTxt", &L::stageTxt)
                                     .field("clearTxt", &L::clearTxt)
                                     .field("clearImgArr", &L::clearImgArr)
                                     .field("lastLine", &L::lastLine)
                                     .field("checkLine", &L::checkLine)
                                     .field("isFirstStage", &L::isFirstStage)
                                     .field("breakEffect", &L::breakEffect)
                                     .field("nextBtn", &L::nextBtn)
                                     .field("pauseObj", &L::pauseObj)
                                     .field("continueLevelTxt", &L::continueLevelTxt)
                                     .field("reviewPanel", &L::reviewPanel)
                                     .field("isReview", &L::isReview)
                                     .readOnly("levelReady", [](const L& l) { return l.levelReady; })
                                     .readOnly("getScore", [](const L& l) { return l.getScore; })
                                     .readOnly("fillLine", [](const L& l) { return l.fillLine; })
                                     .readOnly("startFillLine", [](const L& l) { return l.startFillLine; })
                                     .readOnly("lineNumArr", [](const L& l) { return l.lineNumArr; })
                                     .message("gameInit", &L::gameInit)
                                     .message("loadLevel", &L::loadLevelMsg)
                                     .message("setMission", &L::setMission)
                                     .message(Msg::removePreview, &L::removePreview)
                                     .message("speedup", &L::speedup)
                                     .message("speeddown", &L::speeddown)
                                     .message("lineUp", &L::lineUp)
                                     .message("makeBlock", &L::makeBlock)
                                     .message("levelClear", &L::startLevelClear)
                                     .message("nextStage", &L::nextStage)
                                     .message("next", &L::startNext)
                                     .message("showReview", &L::showReview)
                                     .message("reviewYes", &L::reviewYes)
                                     .message("reviewNo", &L::reviewNo)
                                     .message(Msg::closeReview, &L::closeReview);
  return t;
}
QUARROW_COMPONENT(LevelManager)

void LevelManager::Start() {
  // loadLevel refuses numbers below 1, so an unset selection becomes the first level.
  if (Vars::selectLevel == 0) Vars::selectLevel = 1;
  startx = -315;
  if (continuePanel) continuePanel->localPosition = {-2500, 0, 0};
  if (nextBlock) nextBlock->setNext();
  makeStage();
  setPos();
  loadHand("LevelManager");
  gameInit();
  setActive(reviewPanel, false);
  setText(starCountTxt, std::to_string(Vars::starCount));
}

// Resets what belongs to a whole run, such as the score and the continue count; gameReset leaves
// these two alone.
void LevelManager::gameInit() {
  if (holdBlock) holdBlock->setNext();
  hideHold();
  for (size_t i = 0; i < clearImgArr.size(); ++i)
    if (eng::UISprite* mark = clearImgArr[i].get()) {
      // The marks stand in a column 42 units apart: index 0 at y 0, index 2 at y -84.
      mark->gameObject->localPosition = {0, -42.f * static_cast<float>(i), 0};
      mark->gameObject->SetActive(false);
    }
  score = 0;
  isFirstStage = true;
  // Must be set before loadLevel, which compares it with the stage asked for, and before
  // gameReset, which hands it to the mission manager.
  stageNum = Vars::selectLevel;
  loadLevel(stageNum);
  continueTime = 0;
}

void LevelManager::loadLevelMsg(int stage) {
  loadLevel(stage);
}

bool LevelManager::loadLevel(int stage) {
  if (stage < 1 || stage > Vars::maxStage) {
    eng::Log("LevelManager: there is no level " + std::to_string(stage));
    return false;
  }
  Levels* lv = Levels::Instance();
  if (!lv || !lv->LoadLevel(stage)) return false;
  // The loader's "gameReset" has run the reset; a text it refused leaves the level unready.
  return levelReady && stageNum == stage;
}

// This is a delay, so a higher speed makes it smaller and maxSpeed is the shortest one allowed. A
// startSpeed of 0 gives 1; a startSpeed of 100 gives 0, which is raised to maxSpeed. gameReset
// therefore works out maxSpeed first.
float LevelManager::startDelay() const {
  return std::max(static_cast<float>(1 - rule.startSpeed / 100), maxSpeed);
}

void LevelManager::gameReset() {
  Levels* lv = Levels::Instance();
  LevelRule r;
  std::string error;
  // Read into a local so that a refused text leaves the current rule as it was. Only levelReady
  // drops, which makes loadLevel answer false.
  if (!lv || !readLevelRule(lv->status, lv->mission, r, error)) {
    eng::Log("LevelManager: map/LEVEL/" + std::to_string(stageNum) + ": " + error +
             "; the level does not start");
    levelReady = false;
    return;
  }
  // A lock, a clear or a paid clear of the level before must not reach into this one.
  StopAllCoroutines();
  // The removal is a timed message: one still pending from the level before would take the new
  // goals down early.
  CancelInvoke(Msg::removePreview);
  previewWaiting = false;
  // continueRemove raises this flag, and once that routine has been stopped it would stay set.
  clearing = false;
  nextRunning = false;
  rule = r;
  levelReady = true;

  if (holdBlock) holdBlock->setNext();
  hideHold();
  if (AdMobManager* ad = AdMobManager::Instance()) ad->bannerShow_1();
  if (clearTxt) clearTxt->gameObject->SetActive(false);
  isContinue = false;
  // Needs the rule stored above, because the line, block and speed counters come from it.
  setMission();
  double m = rule.maxSpeed;
  // Turns the rule's speed into the shortest delay: 80 gives 0.2, while 95 would give 0.05 and is
  // held at 0.06. A speed of 0 means no limit was given and also takes 0.06.
  maxSpeed = (m != 0 && 1 - m / 100 >= 0.06) ? static_cast<float>(1 - m / 100) : 0.06f;
  downTime = startDelay();
  if (comboImg) comboImg->gameObject->SetActive(false);
  move(pausePanel, -1500, 0);
  for (int row = 0; row < h; ++row)
    for (int c = 0; c < w; ++c) {
      // The map may have fewer rows or shorter rows than the well; a cell it does not cover counts
      // as empty.
      int code = row < static_cast<int>(lv->cubes.size()) && c < static_cast<int>(lv->cubes[row].size())
                     ? lv->cubes[row][c]
                     : 0;
      if (code == 0) {
        clearCell(row, c);
        continue;
      }
      if (row < static_cast<int>(grid.size())) grid[row][c] = 1;
      if (Block_BG* b = cell(row, c)) {
        b->hide();  // no chains from the level before
        // The tens choose the picture and the last digit the lock: 32 is picture 3 with lock 2,
        // and 30 is picture 3 without a lock.
        b->setImg(code / 10);
        if (code % 10 > 0) b->setLock(code % 10);
      }
    }
  setText(stageTxt, std::to_string(stageNum));
  startRound();
  addToCounter(Vars::playTime, 1);
  eng::prefs().SetInt("playTime", Vars::playTime);
}

void LevelManager::setMission() {
  if (missionManager* mm = mManager.get()) mm->setMission(stageNum);
  upCount = rule.lineUp > 0 ? rule.lineUp + 1 : 0;
  createCount = rule.makeBlock > 0 ? rule.makeBlock + 1 : 0;
  // One more than the rule's number, because makeMoveBlock acts when it finds 2 rather than 0. A
  // rule of 0 starts at 0 and so never reaches 2.
  speedUpCount = rule.increaseSpeed > 0 ? rule.increaseSpeed + 1 : 0;
  isShowPreview = true;
  setActive(missionPreview, true);
  previewWaiting = true;
  startPreviewClock();
}

void LevelManager::startPreviewClock() {
  // The goals' three seconds count from when the player can see them, not under an advert.
  if (!previewWaiting) return;
  if (AdMobManager* ad = AdMobManager::Instance(); ad && ad->interstitialOnScreen) return;
  // Lowered before the removal is scheduled, so that later frames do not schedule it again.
  previewWaiting = false;
  Invoke(Msg::removePreview, 3);
}

void LevelManager::Update() {
  // Asked on each update because an advert may close at any moment; once the clock has started,
  // the call returns at once.
  startPreviewClock();
  PlayCore::Update();
}

// The level's music starts here, when the goals go away, and not in gameReset.
void LevelManager::removePreview() {
  isShowPreview = false;
  setActive(missionPreview, false);
  playMusic("snd_bgm_arcade", 0.3f);
}

void LevelManager::speedup() {
  downTime -= 0.01f;
}

void LevelManager::speeddown() {
  downTime += 0.01f;
}

void LevelManager::makeMoveBlock() {
  PlayCore::makeMoveBlock();
  // With increaseSpeed 5 the count starts at 6, and successive calls find 6, 5, 4, 3 and 2: the
  // fifth call speeds the game up and sets 6 again, so the next change comes on the tenth.
  int v = speedUpCount;
  // Counted down for ever when the level never speeds up; held at -1 so that it cannot wrap.
  speedUpCount = std::max(v - 1, -1);
  if (v != 2) return;
  eng::Log("upspeed : " + std::to_string(downTime));
  // The delay shrinks by upSpeed hundredths and stops at maxSpeed. The timer takes the new value
  // at once instead of keeping one set from the old delay.
  downTime = std::max(downTime - static_cast<float>(rule.upSpeed / 100), maxSpeed);
  timer = downTime;
  speedUpCount = rule.increaseSpeed + 1;
}

void LevelManager::pieceLanded() {
  playSnd("snd_park", 0.2f);
  startParkBlock();
}

void LevelManager::showContinueOffer() {
  PlayCore::showContinueOffer();
  setText(continueLevelTxt, "LEVEL " + std::to_string(stageNum));
}

void LevelManager::showGameOver() {
  AdMobManager* ad = AdMobManager::Instance();
  if (ad && !ad->isRewardAdsReady()) ad->RequestRewardAd();
  stopMusic();
  playSnd("snd_gameover", 0.5f);
  pause = true;
  showLevelResult("fail_" + Vars::countryCode, "FAIL");
  setActive(nextBtn, false);
  // With the next button hidden, home and replay stand evenly on both sides of the centre.
  move(homeBtn, -100, buttonRowY(true));
  move(replayBtn, 100, buttonRowY(true));
}

// Clears row 8 and everything above it and keeps rows 0 to 7, so the player goes on with the lower
// part of the well. The fall delay returns to the level's starting value, which undoes the
// speed-ups so far.
eng::Routine LevelManager::continueRemove() {
  clearing = true;
  co_await eng::wait(0.5);
  setOrigin({0, 1500, 0});
  playSnd("snd_break", 0.5f);
  for (int r = h - 1; r >= 8; --r)
    for (int c = 0; c < w; ++c) {
      // Must come before clearCell, since the test reads the value that clearCell removes.
      if (gridAt(r, c) > 0) addEffect(effect, cellPos(r, c));
      clearCell(r, c);
    }
  downTime = startDelay();
  co_await eng::wait(0.4);
  unpauseMusic();
  co_await eng::wait(0.2);
  endContinue();
}

void LevelManager::devKeys(const eng::Input& in) {
  // The test keys work only while a round is running.
  if (!isStart || gameEnd) return;
  if (in.GetKeyDown(eng::Key::Alpha1)) startLevelClear();
  if (in.GetKeyDown(eng::Key::Alpha2)) makeBlock();
}

void LevelManager::backKey() {
  // The first state that holds takes the key, so an open review is closed before anything else is
  // considered.
  if (isReview) {
    closeReview();
  } else if (isShowPreview) {
    // The goals are on screen for their three seconds.
  } else if (!isStart) {
    // No level could be started: the player is never kept on an empty well.
    goHome();
  } else {
    backKeyInPlay();
  }
}

void LevelManager::pauseGame() {
  PlayCore::pauseGame();
  // The pause has the same headline picture as every mode's; the word label is the result's.
  if (resultTxt) resultTxt->gameObject->SetActive(false);
  if (resultImg) resultImg->gameObject->SetActive(true);
  setActive(pauseObj, true);
  setActive(nextBtn, false);
}

void LevelManager::APP_PAUSE() {
  // A pause of the app while the goals show is dropped, not kept for later.
  if (isShowPreview) return;
  PlayCore::APP_PAUSE();
}

void LevelManager::replayGame() {
  isContinued = false;
  isFirstStage = true;
  // Comes before gameInit so that, if it opens an advert, startPreviewClock already sees it and
  // holds back the goals' three seconds. gameInit then starts again from the selected level with
  // score 0.
  adSpacing();
  gameInit();
}
