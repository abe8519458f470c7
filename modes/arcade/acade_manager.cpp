/*
 * Runs the arcade mode as an endless chain of stages, each read from a level text. gameInit resets
 * the run and asks for stage 1 through loadLevel; once the text is in, gameReset turns it into a
 * checked stage with readStage, and resetStage lays out the well, the goal and the fall speed from
 * it. The first stage starts with a piece at once, later ones through a reveal. stageNum and
 * isFirstStage steer that path, so they must be right before a text is loaded.
 */
#include "modes/arcade/acade_manager.h"

#include <algorithm>
#include <string>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/level/levels.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

using namespace play;

// The table is built on the first call and then shared. The strings are the names senders use and
// need not match the methods: "levelClear" runs startLevelClear.
const eng::TypeInfo& AcadeManager::Type() {
  using A = AcadeManager;
  static const eng::TypeInfo t = eng::TypeBuilder<A>("AcadeManager")
                                     .inherit(PlayCore::Type())
                                     .field("bestScore", &A::bestScore)
                                     .field("bestTxt", &A::bestTxt)
                                     .field("missionCountTxt", &A::missionCountTxt)
                                     .field("stageTxt", &A::stageTxt)
                                     .field("clearTxt", &A::clearTxt)
                                     .field("missionCount", &A::missionCount)
                                     .field("upCount", &A::upCount)
                                     .field("createCount", &A::createCount)
                                     .field("clearImgArr", &A::clearImgArr)
                                     .field("checkLine", &A::checkLine)
                                     .field("lastLine", &A::lastLine)
                                     .field("isFirstStage", &A::isFirstStage)
                                     .field("isCheckNext", &A::isCheckNext)
                                     .field("nextPanel", &A::nextPanel)
                                     .field("stageNum", &A::stageNum)
                                     .field("roundimg", &A::roundimg)
                                     .field("roundTxt", &A::roundTxt)
                                     .field("roundimg2", &A::roundimg2)
                                     .field("roundTxt2", &A::roundTxt2)
                                     .field("buyResultPanel", &A::buyResultPanel)
                                     .field("buyResultTxt", &A::buyResultTxt)
                                     // The stage cycle.
                                     .message("gameInit", &A::gameInit)
                                     .message("loadLevel", &A::loadLevel)
                                     .message("setMission", &A::setMission)
                                     .message("levelClear", &A::startLevelClear)
                                     .message("clearClick", &A::clearClick)
                                     .message(AdMobManager::Notice::nextStage, &A::nextStage)
                                     // Play.
                                     .message("lineUp", &A::lineUp)
                                     .message("makeBlock", &A::makeBlock)
                                     .message("speedup", &A::speedup)
                                     .message("speeddown", &A::speeddown)
                                     // The purchase result panel.
                                     .message("buyComplete", &A::buyComplete)
                                     .message("buyCancel", &A::buyCancel)
                                     .message("buyFailed", &A::buyFailed)
                                     .message(Msg::removeBuyResult, &A::remvoeBuyResult)
                                     .message(Msg::removeBuyResultSuccess, &A::remvoeBuyResultSuccess);
  return t;
}
QUARROW_COMPONENT(AcadeManager)

void AcadeManager::Start() {
  // Zeroed here and not in gameInit, so a new run in the same scene keeps counting.
  Vars::playTime = 0;
  bestScore = readCounter("bestScore_arcade");
  setText(bestTxt, std::to_string(bestScore));
  startx = -315;
  move(continuePanel, -2500, 0);
  if (nextBlock) nextBlock->setNext();
  makeStage();
  setPos();
  loadHand("AcadeManager");
  gameInit();
  setText(starCountTxt, std::to_string(Vars::starCount));
}

// Stages up to 30 have a text of their own; later ones cycle through texts 20 to 29. Stage 31
// plays text 21, stage 39 text 29 and stage 40 text 20.
int AcadeManager::textForStage(int stage) {
  return stage <= 30 ? stage : 20 + stage % 10;
}

// Up to stage 30 the text sets the pace: a startSpeed of 50 gives 0.5. Later the stage number
// alone does, as the texts repeat: 31 gives 0.09, 32 gives 0.08, and from 33 on it rests at the
// 0.07 floor.
float AcadeManager::fallInterval(int stage, float startSpeed) {
  // A text fast enough to leave no time between steps would stop the fall altogether.
  if (stage <= 30) return std::max(0.07f, 1 - 0.01f * startSpeed);
  return std::max(0.07f, 1 - ((stage - 30) * 0.01f + 0.9f));
}

void AcadeManager::gameInit() {
  // A lock, a clear, a cover or a continue of the run before must not reach into the new one.
  StopAllCoroutines();
  // A coroutine stopped above can no longer lower this flag itself.
  clearing = false;
  if (holdBlock) holdBlock->setNext();
  hideHold();
  for (size_t i = 0; i < clearImgArr.size(); ++i)
    if (clearImgArr[i]) {
      // Puts each mark back in its column, 42 units apart going down: the third sits at -84. Empty
      // slots keep their place in the count.
      clearImgArr[i]->gameObject->localPosition = {0, -42.f * static_cast<float>(i), 0};
      showMark(static_cast<int>(i), false);
    }
  // Only a new run zeroes the score; resetStage leaves it alone, so it carries from stage to
  // stage.
  score = 0;
  isFirstStage = true;
  stageNum = 1;
  awaitingNext = false;
  loadLevel(1);
  continueTime = 0;
  isCheckNext = false;
  setActive(nextPanel, false);
}

void AcadeManager::loadLevel(int number) {
  // Raised before the load, since gameReset lowers it when the stage is accepted. A refused text
  // leaves it raised.
  waitingStage = true;
  if (Levels* l = Levels::Instance()) l->Load(textForStage(number));
}

void AcadeManager::gameReset() {
  // A text that lacks what a stage needs starts nothing: the well stays as it is (covered after the
  // first stage) and the back key and the home button lead out.
  if (!readStage()) return;
  waitingStage = false;
  resetStage();
  if (isFirstStage) {
    makeMoveBlock();
    playMusic("snd_bgm_arcade", 0.3f);
  } else {
    // The piece of the stage before stays parked out of sight until the reveal ends.
    isPark = true;
    StartCoroutine(showStage());
  }
  // Counts every stage begun, not only every run.
  addToCounter(Vars::playTime, 1);
}

void AcadeManager::resetStage() {
  if (holdBlock) holdBlock->setNext();
  hideHold();
  if (clearTxt) clearTxt->gameObject->SetActive(false);
  isContinue = false;
  setMission();
  downTime = fallInterval(stageNum, stage.startSpeed);
  if (comboImg) comboImg->gameObject->SetActive(false);
  move(pausePanel, -1500, 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      // 0 is an empty cell, anything else the look to fill it with. Empty cells are cleared too,
      // or blocks of the stage before would remain.
      int look = stage.cubes[r][c];
      if (look != 0)
        fillCell(r, c, look);
      else
        clearCell(r, c);
    }
  lines = line_2_count = line_3_count = line_4_count = 0;
  showScore();
  setText(stageTxt, std::to_string(stageNum));
  beginRound();
}

// Reads into a local and moves it over only on success, so a refused text leaves the former stage
// whole.
bool AcadeManager::readStage() {
  Levels* l = Levels::Instance();
  if (!l) return false;
  std::string error;
  ArcadeStage s;
  if (!readArcadeStage(l->status, l->mission, l->cubes, s, error)) {
    eng::Log("AcadeManager: stage " + std::to_string(stageNum) + " (text " +
             std::to_string(textForStage(stageNum)) + ") cannot be played: " + error);
    return false;
  }
  stage = std::move(s);
  return true;
}

void AcadeManager::setMission() {
  upCount = 0;
  createCount = 0;
  missionCount = stage.goal;
  setText(missionCountTxt, std::to_string(missionCount));
  // The counter starts one above the text's number, so 5 gives 6; with 0 or less in the text it
  // stays 0.
  if (stage.lineUp > 0) upCount = stage.lineUp + 1;
  if (stage.makeBlock > 0) createCount = stage.makeBlock + 1;
}

// Returns true when it has started the clear. Only a count of exactly 0 does so, not one below it.
bool AcadeManager::checkClearMission() {
  if (missionCount != 0) return false;
  startLevelClear();
  return true;
}
