// The life of a classic game: reset, pause and resume, the end with its continue offer, the paid
// continue that clears the board, the star shop, and the ways out.
#include <string>

#include "audio/audio_manager.h"
#include "audio/play_snd.h"
#include "audio/sound_source.h"
#include "core/block_bg.h"
#include "core/counter.h"
#include "core/game_manager.h"
#include "core/move_block.h"
#include "core/vars.h"
#include "engine/log.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "ui/btn_util.h"

namespace {

AdMobManager* hub() {
  return AdMobManager::Instance();
}

void playMusic(const std::string& name, float volume) {
  AudioManager* am = AudioManager::Instance();
  if (am && Vars::soundSource) am->PlayMusic(Vars::soundSource->getSnd(name), volume);
}
void stopMusic() {
  if (AudioManager* am = AudioManager::Instance()) am->StopMusic();
}
void pauseMusic() {
  if (AudioManager* am = AudioManager::Instance()) am->PauseMusic();
}
void unpauseMusic() {
  if (AudioManager* am = AudioManager::Instance()) am->UnpauseMusic();
}

void move(const eng::Ref<eng::GameObject>& o, float x, float y) {
  if (o) o->localPosition = {x, y, o->localPosition.z};
}
void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void setText(const eng::Ref<eng::UILabel>& l, const std::string& t) {
  if (l) l->text = t;
}
void showSprite(const eng::Ref<eng::UISprite>& s, const std::string& name) {
  if (!s) return;
  s->spriteName = name;
  s->gameObject->localScale = {1, 1, 1};
  s->MakePixelPerfect();
}

}  // namespace

void GameManager::gameReset() {
  // A lock, a board clear or a bomb run of the game before must not reach into the new one.
  StopAllCoroutines();
  isAttack = false;
  clearing = false;
  // The preview flag makes the held piece draw centred from its next build on. hideHold then
  // empties the slot, so the first hold of the new game takes the next piece.
  if (holdBlock) holdBlock->setNext();
  hideHold();
  isContinue = false;
  // setMission follows the zeroing, so whatever it sets survives.
  mColor = mConnectCount = mCount = 0;
  setMission();
  continueTime = 0;
  downTime = 1;
  if (comboImg) comboImg->gameObject->SetActive(false);
  move(pausePanel, -1500, 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) clearCell(r, c);
  score = lines = line_2_count = line_3_count = line_4_count = 0;
  showScore();
  gameEnd = false;
  isStart = true;
  pause = false;
  timer = downTime;
  if (nextBlock) {
    int kind = getRandom();
    nextBlock->makeMoveBlock(kind, getRot());
  }
  // The piece comes after the other board steps because it must meet an empty well, zeroed counts
  // and cleared end and pause flags.
  makeMoveBlock();
  // Tested before the count goes up: from 0, three resets raise it to 3 and the fourth asks for
  // the advert.
  if (Vars::playTime == 3)
    if (AdMobManager* ad = hub()) ad->ShowInterstitialAd();
  addToCounter(Vars::playTime, 1);
  playMusic("snd_bgm", 0.2f);
}

void GameManager::pauseClick() {
  playSnd("snd_rot", 0.5f);
  Invoke("pauseGame", 0.3);
}

void GameManager::pauseGame() {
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
  move(homeBtn, -150, -220);
  move(resumeBtn, 0, -220);
  move(replayBtn, 150, -220);
  if (AdMobManager* ad = hub()) ad->bannerShow_2();
}

void GameManager::resumeClick() {
  playSnd("snd_rot", 0.5f);
  Invoke("resumeGame", 0.3);
}

void GameManager::resumeGame() {
  if (AdMobManager* ad = hub()) ad->bannerShow_1();
  unpauseMusic();
  pause = false;
  move(pausePanel, -1500, 0);
}

// Ignored once the game has ended, since pauseGame would put its title and resume button over the
// result or the offer. Also ignored while a replay's advert is up, since that advert brings the
// notice itself.
void GameManager::APP_PAUSE() {
  if (gameEnd || showAd) return;
  pauseGame();
}

// Runs twice for a declined offer. The first call shows the offer and returns without setting
// pause, so gameEnd alone holds the play; continueClose then sets isContinue and calls again,
// which shows the final result.
void GameManager::gameOver() {
  gameEnd = true;
  ++continueTime;
  // The first end after a reset costs 10 * 1 + 20 = 30 stars and the next one after a paid
  // continue 40, because a continue leaves continueTime alone.
  continueCost = 10 * continueTime + 20;
  setText(continueCostTxt, "-" + std::to_string(continueCost));
  if (isContinue || continueTime >= 500) {
    if (handBtn) handBtn->gameObject->SetActive(false);
    stopMusic();
    if (AdMobManager* ad = hub()) ad->submitScore(1, bestScore);
    playSnd("snd_gameover", 0.5f);
    pause = true;
    setText(resultTxt, "GAME\nOVER");
    showSprite(resultImg, "title_result_" + Vars::countryCode);
    move(pausePanel, 0, 0);
    setActive(homeBtn, true);
    setActive(replayBtn, true);
    move(homeBtn, -100, -370);
    move(replayBtn, 100, -370);
    setActive(resumeBtn, false);
    setActive(resultObj, true);
    if (resultObj) {
      if (eng::GameObject* cur = resultObj->FindChild("curScore"))
        if (auto* l = cur->GetComponent<eng::UILabel>()) l->text = std::to_string(score);
      if (eng::GameObject* best = resultObj->FindChild("bestScore"))
        if (auto* l = best->GetComponent<eng::UILabel>()) l->text = std::to_string(bestScore);
    }
    if (AdMobManager* ad = hub()) ad->bannerShow_2();
    isContinue = false;
    return;
  }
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

// isContinued is true only while the offer is up, so a second tap does nothing. isContinue must be
// set before gameOver is called, or the offer would come up again instead of the result.
void GameManager::continueClose() {
  if (!isContinued) return;
  isContinued = false;
  move(continuePanel, -2500, 0);
  isContinue = true;
  gameOver();
}

void GameManager::continueOk() {
  // Only an offer on screen can be accepted (and paid) once.
  if (!isContinued) return;
  // Too few stars leave isContinued set, so the offer stands and can still be taken once there are
  // enough.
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

void GameManager::continueGame() {
  isContinued = false;
  // Lifts the falling piece clear of the well while the rows go. gameEnd stays true until
  // continueRemove finishes, which keeps the play held.
  setOrigin({0, 1000, 0});
  move(continuePanel, -2500, 0);
  unpauseMusic();
  StartCoroutine(continueRemove());
}

// Empties the well from the top row down, waiting after each row divisible by 3. With h = 19, row
// 18 goes alone, then 17 to 15 together, and so on to row 0: seven waits of 0.2 s, about 1.4 s in
// all. Score and lines are kept.
eng::Routine GameManager::continueRemove() {
  clearing = true;
  for (int r = h - 1; r >= 0; --r) {
    for (int c = 0; c < w; ++c) {
      if (gridAt(r, c) == 0) continue;
      clearCell(r, c);
      addEffect(effect, cellPos(r, c));
    }
    if (r % 3 == 0) {
      playSnd("snd_break", 0.2f);
      co_await eng::wait(0.2);
    }
  }
  clearing = false;
  makeMoveBlock();
  gameEnd = false;
  pause = false;
  isContinue = false;
}

void GameManager::openShop() {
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
  // The check above, which keeps a second tap from adding another copy, and shopCloseBtn both find
  // the shop by this name.
  shop->name = "shop";
  shop->SendMessage("setTarget", eng::Ref<eng::GameObject>(gameObject),
                    eng::SendOptions::DontRequireReceiver);
  if (starCountTxt)
    shop->SendMessage("setStarTxt", eng::Ref<eng::GameObject>(starCountTxt->gameObject),
                      eng::SendOptions::DontRequireReceiver);
}

void GameManager::shopCloseBtn() {
  playSnd("snd_btn", 1.0f);
  isShop = false;
  if (eng::GameObject* shop = eng::Find("shop")) eng::Destroy(shop);
}

void GameManager::homeClick() {
  playSnd("snd_rot", 0.5f);
  Invoke("goHome", 0.3);
}

void GameManager::goHome() {
  if (AdMobManager* ad = hub()) ad->ShowInterstitialAd();
  stopMusic();
  eng::world().LoadScene("Title");
}

void GameManager::replayClick() {
  playSnd("snd_rot", 0.5f);
  stopMusic();
  Invoke("replayGame", 0.3);
}

// showAd goes up before the advert is asked for, so a notice that arrives during the call is
// already ignored. A count that goes from 2 to 0 means an advert was shown and keeps the flag; 2
// staying 2 clears it. The comparison has to precede gameReset, which raises the count itself.
void GameManager::replayGame() {
  isContinued = false;
  showAd = true;
  // A shown advert sets playTime to 0. Only an advert that is shown brings the two notices to
  // ignore; with none shown there is nothing to wait for.
  int before = Vars::playTime;
  if (AdMobManager* ad = hub()) ad->ShowInterstitialAd();
  if (before == 0 || Vars::playTime != 0) showAd = false;
  gameReset();
}

void GameManager::BtnClick(eng::GameObject* button) {
  playSnd("snd_btn", 1.0f);
  if (!button) return;
  if (BtnUtil* u = BtnUtil::Instance()) u->BtnClick(button->name, gameObject);
}
