// The end of a cleared level: the bonus for the empty rows above the stack, the result panel, going
// on to the next level (through the review prompt on the 5th and 10th time) and the advert spacing.
#include <string>

#include "audio/play_snd.h"
#include "engine/log.h"
#include "engine/world.h"
#include "modes/level/level_manager.h"
#include "services/ad_mob_manager.h"
#include "services/app_links.h"
#include "state/counter.h"
#include "state/vars.h"

using namespace play;

void LevelManager::startLevelClear() {
  StartCoroutine(levelClear());
}

eng::Routine LevelManager::levelClear() {
  holdDisable();
  Vars::selectLevel = stageNum;
  Vars::saveLevel(stageNum);
  isFirstStage = false;
  stopMusic();
  setOrigin({0, 1000, 0});
  gameEnd = true;
  playSnd("snd_levelclear", 0.5f);
  // The well says what happened while the fanfare plays; the result panel follows.
  if (clearTxt) clearTxt->gameObject->SetActive(true);
  co_await eng::wait(2);

  // The bonus: the rows above the stack, counted down from the top; with no empty row there is none.
  lastLine = -1;
  for (int r = 0; r < h && lastLine < 0; ++r) {
    checkLine = 0;
    for (int c = 0; c < w; ++c) checkLine += gridAt(r, c) == 0;
    if (checkLine == w) lastLine = r;
  }
  int n = lastLine < 0 ? 0 : h - lastLine;
  for (int i = 0; i < n; ++i) {
    if (i < static_cast<int>(clearImgArr.size()))
      if (eng::UISprite* mark = clearImgArr[static_cast<size_t>(i)].get()) mark->gameObject->SetActive(true);
    addToCounter(score, 10 * (i + 1));
    showScore();
    co_await eng::wait(0.05);
  }
  co_await eng::wait(1);

  showLevelResult("clear_" + Vars::countryCode, "CLEAR!!");
  bool last = stageNum >= Vars::maxStage;
  if (last && resultTxt) {
    // The end of the pack says so in place of the level's number.
    setText(resultTxt, "EVERY LEVEL\nCLEARED!");
    resultTxt->gameObject->SetActive(true);
    showLevelRow(false);
  }
  setActive(nextBtn, !last);
  // The last level has no way on: its two buttons close up.
  const float row = buttonRowY(true);
  move(homeBtn, last ? -100 : -150, row);
  move(nextBtn, 0, row);
  move(replayBtn, last ? 100 : 150, row);
  continueTime = 0;
}

void LevelManager::showLevelRow(bool on) {
  for (const char* part : {"resultLevelImg", "resultLevelTxt"})
    if (eng::GameObject* o = pausePanel ? pausePanel->FindChild(part) : nullptr) o->SetActive(on);
}

void LevelManager::showLevelResult(const std::string& picture, const char* word) {
  // The result's picture is the headline and says the word already: the word is kept (and read by
  // the harness) but not shown a second time under the score.
  setText(resultTxt, word);
  if (resultTxt) resultTxt->gameObject->SetActive(false);
  showLevelRow(true);
  move(pausePanel, 0, 0);
  setActive(pauseObj, false);
  // The result's picture is its headline, in place of the pause's.
  if (resultImg) resultImg->gameObject->SetActive(false);
  if (clearTxt) clearTxt->gameObject->SetActive(false);
  showKeyLegend(false);
  setActive(resultObj, true);
  if (resultObj) {
    showSprite(resultObj->GetComponent<eng::UISprite>(), picture);
    if (eng::GameObject* cur = resultObj->FindChild("curScore"))
      if (auto* l = cur->GetComponent<eng::UILabel>()) l->text = std::to_string(score);
  }
  // A finished well has nothing to resume.
  setActive(resumeBtn, false);
  setActive(homeBtn, true);
  setActive(replayBtn, true);
  if (handBtn) handBtn->gameObject->SetActive(false);
  if (AdMobManager* ad = AdMobManager::Instance()) ad->bannerShow_2();
}

void LevelManager::nextStage() {
  if (isFirstStage || nextRunning || isReview || stageNum >= Vars::maxStage) return;
  int t = eng::prefs().GetInt("nextTime");
  int after = t;
  addToCounter(after, 1);
  eng::prefs().SetInt("nextTime", after);
  if (eng::prefs().GetInt("review") <= 0 && (t == 4 || t == 9)) {
    showReview();
    return;
  }
  adSpacing();
  startNext();
}

void LevelManager::adSpacing() {
  if ((Vars::playTime > 1 && stageNum < 50) || (Vars::playTime > 0 && stageNum >= 50)) askInterstitial();
}

void LevelManager::startNext() {
  if (nextRunning) return;
  nextRunning = true;
  StartCoroutine(next());
}

eng::Routine LevelManager::next() {
  playSnd("snd_btn", 1);
  co_await eng::wait(0.05);
  for (auto& m : clearImgArr)
    if (m) m->gameObject->SetActive(false);
  int before = stageNum;
  stageNum += 1;
  Vars::selectLevel = stageNum;
  if (!loadLevel(stageNum)) {
    // The result panel of the level before stays, without a way on to a level that cannot start.
    eng::Log("LevelManager: level " + std::to_string(stageNum) + " cannot start; staying on level " +
             std::to_string(before));
    stageNum = before;
    Vars::selectLevel = before;
    setActive(nextBtn, false);
  }
  nextRunning = false;
}

void LevelManager::showReview() {
  move(pausePanel, -1500, 0);
  setActive(reviewPanel, true);
  isReview = true;
}

void LevelManager::reviewYes() {
  // One answer: a second press while the prompt closes does nothing.
  if (!isReview || IsInvoking(Msg::closeReview)) return;
  playSnd("snd_btn", 1);
  eng::prefs().SetInt("review", 1);
  Invoke(Msg::closeReview, 0.3);
  eng::world().OpenURL(storeLink(appLinks().gamePackage));
}

void LevelManager::reviewNo() {
  if (!isReview || IsInvoking(Msg::closeReview)) return;
  playSnd("snd_btn", 1);
  Invoke(Msg::closeReview, 0.3);
}

void LevelManager::closeReview() {
  if (!isReview) return;
  CancelInvoke(Msg::closeReview);
  setActive(reviewPanel, false);
  isReview = false;
  startNext();
}
