// Between stages: the clear with its bonus for the empty rows, the next-round panel every third stage
// start, the advert, the cover over the well, the next stage's load and its reveal; and the ways out
// of a run (replay from stage 1, home).
#include <string>

#include "audio/play_snd.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

using namespace play;

namespace {

AdMobManager* hub() {
  return AdMobManager::Instance();
}

}  // namespace

void AcadeManager::showMark(int i, bool on) {
  if (i < 0 || i >= static_cast<int>(clearImgArr.size()) || !clearImgArr[i]) return;
  clearImgArr[i]->gameObject->SetActive(on);
}

void AcadeManager::startLevelClear() {
  StartCoroutine(levelClear());
}

eng::Routine AcadeManager::levelClear() {
  holdDisable();
  isFirstStage = false;
  stopMusic();
  setOrigin({0, 1000, 0});
  gameEnd = true;
  if (clearTxt) clearTxt->gameObject->SetActive(true);
  playSnd("snd_levelclear", 0.5f);
  co_await eng::wait(2);

  // The lowest row with nothing in it; the bonus counts it and every row above.
  lastLine = -1;
  for (int r = 0; r < h; ++r) {
    checkLine = 0;
    for (int c = 0; c < w; ++c)
      if (gridAt(r, c) == 0) ++checkLine;
    if (checkLine == w && lastLine == -1) lastLine = r;
  }
  // A well with no empty row earns nothing (there is no mark for a twentieth row).
  int rows = lastLine == -1 ? 0 : h - lastLine;
  for (int i = 0; i < rows; ++i) {
    showMark(i, true);
    addToCounter(score, 10 * i + 10);
    showScore();
    updateBest();
    co_await eng::wait(0.05);
  }
  if (AdMobManager* ad = hub()) ad->submitArcadeScore(bestScore);
  co_await eng::wait(1);

  awaitingNext = true;
  if (Vars::playTime > 2) {
    Vars::playTime = 0;
    isCheckNext = true;
    showNextPanel();
  } else {
    nextStage();
  }
}

void AcadeManager::showNextPanel() {
  // The panel says it now; the headline over the well would only peek out from behind it.
  if (clearTxt) clearTxt->gameObject->SetActive(false);
  setText(roundTxt2, std::to_string(stageNum));
  placeRound(roundimg2, roundTxt2, 83, 102);
  setActive(nextPanel, true);
}

void AcadeManager::clearClick() {
  if (!isCheckNext) return;
  playSnd("snd_btn", 1.0f);
  isCheckNext = false;
  setActive(nextPanel, false);
  askInterstitial();
}

void AcadeManager::nextStage() {
  // Only a cleared stage goes on, and only once: a late or second notice (the advert of a replay,
  // of the way home) changes nothing.
  if (isFirstStage || !awaitingNext || isCheckNext) return;
  awaitingNext = false;
  StartCoroutine(next());
}

eng::Routine AcadeManager::next() {
  int from = lastLine == -1 ? 0 : h - lastLine;
  for (int i = from; i < h; ++i) {
    showMark(i, true);
    co_await eng::wait(0.05);
  }
  ++stageNum;
  loadLevel(stageNum);
}

eng::Routine AcadeManager::showStage() {
  for (int i = h - 1; i >= 0; --i) {
    showMark(i, false);
    co_await eng::wait(0.05);
  }
  // Paused during the reveal: the stage begins once the player is back.
  if (pause) co_await eng::waitUntil([this] { return !pause; });
  playMusic("snd_bgm_arcade", 0.3f);
  makeMoveBlock();
}

void AcadeManager::replayGame() {
  isContinued = false;
  isFirstStage = true;
  askInterstitial();
  gameInit();
}

void AcadeManager::goHome() {
  showAd = true;
  PlayCore::goHome();
}
