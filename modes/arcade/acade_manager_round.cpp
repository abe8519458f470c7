// The end of an arcade run and its continue: the arcade board posted at every game over, the round
// on the offer and on the final screen, the continue that restarts the stage, the keys, and the
// purchase result panel.
#include <algorithm>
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

void AcadeManager::placeRound(const eng::Ref<eng::UISprite>& img, const eng::Ref<eng::UILabel>& txt,
                              float imgY, float txtY) {
  if (!img || !txt) return;
  int a = img->width, b = static_cast<int>(eng::labelTextSize(txt->text, txt->fontSize, txt->bold).first);
  float x = static_cast<float>(-((a + b) / 2));
  img->gameObject->localPosition = {x, imgY, 0};
  txt->gameObject->localPosition = {x + static_cast<float>(a) + 5, txtY, 0};
}

void AcadeManager::gameOver() {
  gameEnd = true;
  if (AdMobManager* ad = hub()) ad->submitArcadeScore(bestScore);
  PlayCore::gameOver();
}

void AcadeManager::showContinueOffer() {
  PlayCore::showContinueOffer();
  setText(roundTxt, std::to_string(stageNum));
  placeRound(roundimg, roundTxt, 83, 102);
}

void AcadeManager::showGameOver() {
  if (handBtn) handBtn->gameObject->SetActive(false);
  stopMusic();
  showResultPanel(bestScore);
  if (!resultObj) return;
  eng::GameObject* img = resultObj->FindChild("resultRoundImg");
  eng::GameObject* txt = resultObj->FindChild("resultRoundTxt");
  auto* label = txt ? txt->GetComponent<eng::UILabel>() : nullptr;
  if (!label) return;
  label->text = std::to_string(stageNum);
  auto* sprite = img ? img->GetComponent<eng::UISprite>() : nullptr;
  if (!sprite) return;
  int a = sprite->width,
      b = static_cast<int>(eng::labelTextSize(label->text, label->fontSize, label->bold).first);
  img->localPosition.x = -0.5f * static_cast<float>(a + b) + 130;
  txt->localPosition.x = img->localPosition.x + static_cast<float>(a) + 10;
}

eng::Routine AcadeManager::continueRemove() {
  unpauseMusic();
  clearing = true;
  holdDisable();
  // The well is covered from the top down, the stage starts again under the cover (its cells, its
  // fall interval and its goal; the score and the stage stay), and the well is uncovered.
  for (int i = 0; i < h; ++i) {
    showMark(i, true);
    co_await eng::wait(0.02);
  }
  resetStage();
  addToCounter(Vars::playTime, 1);
  // Nothing moves until the one new piece of this continue comes.
  gameEnd = true;
  isPark = true;
  setOrigin({0, 1000, 0});
  co_await eng::wait(0.3);
  for (int i = h - 1; i >= 0; --i) {
    showMark(i, false);
    co_await eng::wait(0.02);
  }
  endContinue();
}

void AcadeManager::devKeys(const eng::Input& in) {
  // A stage is cleared at once only while it is being played, never in the middle of a lock.
  bool playing = isStart && !gameEnd && !isPark;
  if (in.GetKeyDown(eng::Key::Alpha1) && playing) startLevelClear();
  if (in.GetKeyDown(eng::Key::Alpha2)) makeBlock();
  if (in.GetKeyDown(eng::Key::Alpha3)) speedup();
  if (in.GetKeyDown(eng::Key::Alpha4)) speeddown();
}

void AcadeManager::backKey() {
  if (isCheckNext) {
    clearClick();
  } else if (isStart) {
    backKeyInPlay();
  } else if (waitingStage) {
    // The first stage never came: nothing to pause, so the back key leads out.
    goHome();
  }
}

void AcadeManager::speedup() {
  downTime = std::max(0.01f, downTime - 0.01f);
}

void AcadeManager::speeddown() {
  downTime = std::min(1.f, downTime + 0.01f);
}

void AcadeManager::buyComplete() {
  setText(buyResultTxt, "Purchase\nComplete!!");
  move(buyResultPanel, 0, 0);
  // Only an offer on screen is continued, and only by the first answer.
  buyPending = isContinued;
  Invoke(Msg::removeBuyResultSuccess, 1.5);
}

void AcadeManager::buyCancel() {
  setText(buyResultTxt, "Purchase\nCancel!!");
  move(buyResultPanel, 0, 0);
  Invoke(Msg::removeBuyResult, 1.5);
}

void AcadeManager::buyFailed() {
  setText(buyResultTxt, "Purchase\nFailed!!");
  move(buyResultPanel, 0, 0);
  Invoke(Msg::removeBuyResult, 1.5);
}

void AcadeManager::remvoeBuyResult() {
  move(buyResultPanel, 4500, 0);
}

void AcadeManager::remvoeBuyResultSuccess() {
  move(buyResultPanel, 4500, 0);
  if (!buyPending || !isContinued) return;
  buyPending = false;
  continueGame();
}
