// The life of a round on the play core: pause and resume, the continue offer and its payment, the
// star shop, and the ways out. What a mode does at a reset, at the final game over and after a paid
// continue is its own (the steps of play_core.h).
#include <string>

#include "audio/play_snd.h"
#include "core/move_block.h"
#include "core/play_core.h"
#include "engine/log.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"
#include "ui/btn_util.h"
#include "ui/shop_panel.h"

using namespace play;

namespace {

AdMobManager* hub() {
  return AdMobManager::Instance();
}

}  // namespace

void PlayCore::startRound() {
  score = lines = line_2_count = line_3_count = line_4_count = 0;
  showScore();
  beginRound();
  makeMoveBlock();
}

void PlayCore::pauseClick() {
  playSnd("snd_rot", 0.5f);
  Invoke(Msg::pauseGame, 0.3);
}

void PlayCore::pauseGame() {
  setActive(resultObj, false);
  if (handBtn) handBtn->gameObject->SetActive(true);
  pauseMusic();
  pause = true;
  setText(resultTxt, "PAUSE");
  showSprite(resultImg, "title_pause_" + Vars::countryCode);
  move(pausePanel, 0, 0);
  setActive(homeBtn, true);
  setActive(resumeBtn, true);
  setActive(replayBtn, true);
  const float row = buttonRowY(false);
  move(homeBtn, -150, row);
  move(resumeBtn, 0, row);
  move(replayBtn, 150, row);
  showKeyLegend(true);
  if (AdMobManager* ad = hub()) ad->bannerShow_2();
}

float PlayCore::buttonRowY(bool result) const {
  eng::GameObject* at = pausePanel ? pausePanel->FindChild(result ? "resultRow" : "pauseRow") : nullptr;
  return at ? at->localPosition.y : result ? -370.f : -220.f;
}

void PlayCore::showKeyLegend(bool on) {
  if (!keyLegend) return;
  if (on) {
    keyLegend->text = keyLegendText(eng::world().input, holdBtn.get() != nullptr);
    // Keys bound to long names still fit the panel.
    keyLegend->fontSize = 22;
    while (keyLegend->fontSize > 14 && eng::labelTextSize(keyLegend->text, keyLegend->fontSize).first > 520)
      --keyLegend->fontSize;
  }
  keyLegend->gameObject->SetActive(on);
}

std::string PlayCore::keyLegendText(const eng::Input& in, bool withHold) {
  using eng::Key;
  auto k = [&](Key key) { return in.keyLabel(key); };
  return "MOVE " + k(Key::Left) + " " + k(Key::Right) + "     DROP " + k(Key::Down) + "     TURN " +
         k(Key::Space) + " / " + k(Key::Up) + "\n" + (withHold ? "HOLD " + k(Key::Hold) + "     " : "") +
         "BACK " + k(Key::Escape);
}

void PlayCore::resumeClick() {
  playSnd("snd_rot", 0.5f);
  Invoke(Msg::resumeGame, 0.3);
}

void PlayCore::resumeGame() {
  if (AdMobManager* ad = hub()) ad->bannerShow_1();
  unpauseMusic();
  pause = false;
  move(pausePanel, -1500, 0);
}

void PlayCore::APP_PAUSE() {
  if (gameEnd || showAd) return;
  pauseGame();
}

void PlayCore::gameOver() {
  gameEnd = true;
  ++continueTime;
  continueCost = 10 * continueTime + 20;
  setText(continueCostTxt, "-" + std::to_string(continueCost));
  if (isContinue || continueTime >= 500) {
    showGameOver();
    isContinue = false;
    return;
  }
  showContinueOffer();
}

void PlayCore::showContinueOffer() {
  pauseMusic();
  isContinued = true;
  move(continuePanel, 0, 0);
  playSnd("snd_continue", 0.3f);
  if (continueBtn) {
    continueBtn->setAlpha(1);
    if (auto* area = continueBtn->gameObject->GetComponent<eng::TouchArea>()) area->isEnabled = true;
  }
  if (notReady) notReady->gameObject->SetActive(false);
}

void PlayCore::continueClose() {
  if (!isContinued) return;
  isContinued = false;
  move(continuePanel, -2500, 0);
  isContinue = true;
  gameOver();
}

void PlayCore::continueOk() {
  // Only an offer on screen can be accepted (and paid) once.
  if (!isContinued) return;
  if (Vars::starCount < continueCost) {
    openShop();
    return;
  }
  addToCounter(Vars::starCount, -continueCost);
  eng::prefs().SetInt("star", Vars::starCount);
  setText(starCountTxt, std::to_string(Vars::starCount));
  if (AdMobManager* ad = hub()) ad->bannerShow_1();
  continueGame();
}

void PlayCore::continueGame() {
  isContinued = false;
  setOrigin({0, 1000, 0});
  move(continuePanel, -2500, 0);
  startContinueRemove();
}

void PlayCore::startContinueRemove() {
  StartCoroutine(continueRemove());
}

void PlayCore::openShop() {
  playSnd("snd_btn", 1.0f);
  eng::Log("openShop");
  isShop = true;
  if (eng::Find("shop")) return;
  eng::GameObject* root = eng::Find("UI Root");
  if (!shopPanel || !root) {
    eng::Log("openShop: no shop template or no UI Root");
    return;
  }
  eng::GameObject* shop = eng::Instantiate(shopPanel.get(), root);
  if (!shop) return;
  shop->name = "shop";
  // The offer waits out of sight under its shop, so only the shop is read; it comes back on closing.
  if (isContinued) move(continuePanel, -2500, 0);
  shop->SendMessage(ShopPanel::Msg::setTarget, eng::Ref<eng::GameObject>(gameObject),
                    eng::SendOptions::DontRequireReceiver);
  if (starCountTxt)
    shop->SendMessage(ShopPanel::Msg::setStarTxt, eng::Ref<eng::GameObject>(starCountTxt->gameObject),
                      eng::SendOptions::DontRequireReceiver);
}

void PlayCore::shopCloseBtn() {
  playSnd("snd_btn", 1.0f);
  isShop = false;
  if (eng::GameObject* shop = eng::Find("shop")) eng::Destroy(shop);
  if (isContinued) move(continuePanel, 0, 0);
}

void PlayCore::homeClick() {
  playSnd("snd_rot", 0.5f);
  Invoke(Msg::goHome, 0.3);
}

void PlayCore::goHome() {
  if (AdMobManager* ad = hub()) ad->ShowInterstitialAd();
  stopMusic();
  eng::world().LoadScene(homeScene());
}

void PlayCore::endContinue() {
  clearing = false;
  makeMoveBlock();
  gameEnd = false;
  pause = false;
  isContinue = false;
  isContinued = false;
}

void PlayCore::replayClick() {
  playSnd("snd_rot", 0.5f);
  stopMusic();
  Invoke(Msg::replayGame, 0.3);
}

void PlayCore::replayGame() {
  isContinued = false;
  askInterstitial();
  gameReset();
}

void PlayCore::askInterstitial() {
  showAd = true;
  // A shown advert sets playTime to 0. Only an advert that is shown brings the two notices to
  // ignore; with none shown there is nothing to wait for.
  int before = Vars::playTime;
  if (AdMobManager* ad = hub()) ad->ShowInterstitialAd();
  if (before == 0 || Vars::playTime != 0) showAd = false;
}

void PlayCore::showResultPanel(int best) {
  playSnd("snd_gameover", 0.5f);
  // The result has its own buttons where the pause panel's legend stands.
  showKeyLegend(false);
  // The handedness switch is the pause's: the score stands where it was.
  if (handBtn) handBtn->gameObject->SetActive(false);
  pause = true;
  setText(resultTxt, "GAME\nOVER");
  showSprite(resultImg, "title_result_" + Vars::countryCode);
  move(pausePanel, 0, 0);
  setActive(homeBtn, true);
  setActive(replayBtn, true);
  move(homeBtn, -100, buttonRowY(true));
  move(replayBtn, 100, buttonRowY(true));
  setActive(resumeBtn, false);
  setActive(resultObj, true);
  if (resultObj) {
    if (eng::GameObject* cur = resultObj->FindChild("curScore"))
      if (auto* l = cur->GetComponent<eng::UILabel>()) l->text = std::to_string(score);
    if (eng::GameObject* b = resultObj->FindChild("bestScore"))
      if (auto* l = b->GetComponent<eng::UILabel>()) l->text = std::to_string(best);
  }
  if (AdMobManager* ad = hub()) ad->bannerShow_2();
}

void PlayCore::BtnClick(eng::GameObject* button) {
  playSnd("snd_btn", 1.0f);
  if (!button) return;
  if (BtnUtil* u = BtnUtil::Instance()) u->BtnClick(button->name, gameObject);
}
