// The life of a battle round: its start, its end as a win or a loss (counted, stored and posted), the
// replay handshake, the opponent leaving, pause, and the ways out.
#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/log.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "modes/battle/battle_manager.h"
#include "modes/battle/match_message.h"
#include "modes/battle/panel_connect.h"
#include "modes/battle/rtm_manager.h"
#include "modes/battle/well_rows.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

using namespace play;

namespace {
void sendTo(const eng::Ref<eng::GameObject>& o, const char* message, eng::MsgArg arg = {}) {
  if (o) o->SendMessage(message, arg, eng::SendOptions::DontRequireReceiver);
}
// How long a rematch request waits for the rival's answer before the player is offered a new match.
constexpr double kRivalAnswerWait = 15;
constexpr const char* kWaiting = "WAITING FOR YOUR RIVAL\u2026";
// The replay button, or in its place the new-match pill (wider, a little to the right of home).
void setNewMatchLook(const eng::Ref<eng::GameObject>& o, bool on) {
  if (!o) return;
  const int w = on ? 300 : 120, h = on ? 88 : 120;
  if (auto* s = o->GetComponent<eng::UISprite>()) {
    s->spriteName = on ? "btn_match1" : "btn_replay1";
    s->width = w;
    s->height = h;
  }
  if (auto* a = o->GetComponent<eng::TouchArea>()) {
    a->width = w + 10;
    a->height = h + 10;
  }
  o->localPosition.x = on ? 130 : 100;
}
void setTouchable(const eng::Ref<eng::GameObject>& o, bool on) {
  if (!o) return;
  if (auto* s = o->GetComponent<eng::UISprite>())
    s->color = on ? eng::Color{1, 1, 1, s->color.a} : eng::Color{0.5f, 0.5f, 0.5f, s->color.a};
  if (auto* a = o->GetComponent<eng::TouchArea>()) a->isEnabled = on;
}
}  // namespace

void BattleManager::gameReset() {
  ++replayAsk_;
  setActive(waitTxt, false);
  setActive(replayRequestImg, false);
  isRequestReplay = false;
  isReceiveReplay = false;
  downTime = 0.6f;
  if (comboImg) comboImg->gameObject->SetActive(false);
  move(pausePanel, -1500, 0);
  move(connectPanel, -2500, 0);
  // What the last round left running ends with it.
  if (locking_) StopCoroutine(lockRoutine_);
  for (eng::RoutineId id : attackRoutines_) StopCoroutine(id);
  attackRoutines_.clear();
  locking_ = replayAfterLock_ = false;
  deferredRows_ = 0;
  attackCheck_.reset();
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      clearCell(r, c);
      wellrows::setCell(g_grid, g_blocks, r, c, 0);
    }
  guestScore = 0;
  lastSentWells = std::move(sentWells);
  lastMirrorWells = std::move(mirrorWells);
  sentWells.clear();
  mirrorWells.clear();
  startRound();
  addToCounter(Vars::playTime, 1);
  playMusic("snd_bgm", 0.2f);
  applyHeld();
}

// Leaves gameEnd to gameOver, which returns at once when the flag is already set and would then
// not count the loss.
void BattleManager::lose() {
  if (manager) manager->sendMessage(match::endText(false));
  gameOver();
}

void BattleManager::win() {
  gameEnd = true;
  if (manager) manager->sendMessage(match::endText(true));
  gameWin();
}

// The payload is the sender's own result, so it is turned round here: "win" from the opponent is a
// loss on this side. The hold test has to precede the gameEnd test, or an END$ of the opponent's
// next round would be dropped while this side still shows the last one.
void BattleManager::gameResult(const std::string& yn) {
  if (holdForNextRound(match::Kind::END, yn)) return;
  if (gameEnd) return;
  match::Parsed<bool> senderWon = match::readResult(yn);
  if (!senderWon) {
    eng::Log("END$ refused: " + senderWon.error);
    return;
  }
  if (*senderWon)
    gameOver();
  else
    gameWin();
}

void BattleManager::gameOver() {
  if (!isStart || gameEnd) return;
  gameEnd = true;
  setRound(false);
}

// Unlike gameOver this does not test gameEnd, because win and peerLeft set it first. Callers must
// check for themselves that the round has not been counted yet, as gameResult and peerLeft do.
void BattleManager::gameWin() {
  if (!isStart) return;
  gameEnd = true;
  setRound(true);
}

void BattleManager::setRound(bool won) {
  stopMusic();
  playSnd(won ? "snd_battleWin" : "snd_gameover", 0.5f);
  pause = true;
  setText(resultTxt, won ? "YOU\nWIN" : "YOU\nLOSE");
  if (resultTxt) resultTxt->gameObject->SetActive(false);
  showKeyLegend(false);
  move(pausePanel, 0, 0);
  setActive(homeBtn, true);
  move(homeBtn, -100, -295);
  setActive(resumeBtn, false);
  setActive(replayBtn, true);
  move(replayBtn, 100, -295);
  setTouchable(replayBtn, true);
  offerNewMatch_ = false;
  setNewMatchLook(replayBtn, false);
  pauseLook(false);
  if (won) {
    eng::prefs().SetInt("winCount", addToCounter(winCount, 1));
    eng::prefs().SetInt("pointCount", addToCounter(pointCount, 3));
  } else {
    eng::prefs().SetInt("loseCount", addToCounter(loseCount, 1));
    eng::prefs().SetInt("pointCount", addToCounter(pointCount, 1));
  }
  if (AdMobManager* ad = AdMobManager::Instance()) ad->submitPoint(countryCode, pointCount);
  fillOwnCounts();
  sendTo(connectPanel, Panel_connect::Msg::setMyData);
  setRuseltObj(won);
}

void BattleManager::replayClick() {
  playSnd("snd_rot", 0.5f);
  Invoke(Msg::replayGame, 0.3);
}

void BattleManager::replayGame() {
  if (offerNewMatch_) {
    newMatch();
    return;
  }
  // Said at once, also while the request waits for the piece being locked to be reported.
  showWait(kWaiting);
  if (locking_) {
    replayAfterLock_ = true;
    return;
  }
  isRequestReplay = true;
  if (manager) manager->sendMessage("REPLAY$" + myCard());
  if (isReceiveReplay)
    startReplay(3);
  else
    StartCoroutine(waitForRivalAnswer(++replayAsk_));
}

void BattleManager::showWait(const std::string& text) {
  if (!waitTxt) return;
  if (auto* l = waitTxt->GetComponent<eng::UILabel>()) l->text = text;
  waitTxt->SetActive(true);
}

eng::Routine BattleManager::waitForRivalAnswer(int ask) {
  co_await eng::wait(kRivalAnswerWait);
  if (ask != replayAsk_ || !gameEnd || !isRequestReplay || isReceiveReplay) co_return;
  eng::Log("battle: the rival did not answer the rematch; a new match is offered");
  showWait("YOUR RIVAL DID NOT ANSWER\nPress the button for a new match");
  offerNewMatch_ = true;
  setNewMatchLook(replayBtn, true);
  setTouchable(replayBtn, true);
}

void BattleManager::newMatch() {
  offerNewMatch_ = false;
  setNewMatchLook(replayBtn, false);
  setActive(waitTxt, false);
  backToMenu(false);
  matchStart();
}

void BattleManager::receiveReplay(const std::string& userData) {
  if (!match::readCard(userData)) {
    eng::Log("REPLAY$ refused: " + match::readCard(userData).error);
    return;
  }
  isReceiveReplay = true;
  // Everything the opponent sends from now on belongs to its next round.
  guestRoundAhead_ = true;
  setActive(replayRequestImg, true);
  guestData = userData;
  setGuest();
  sendTo(connectPanel, Panel_connect::Msg::resetGuest, eng::MsgArg(userData));
  if (isRequestReplay) startReplay(2.5);
}

void BattleManager::startReplay(double delay) {
  move(pausePanel, -1500, 0);
  move(connectPanel, 0, 0);
  CancelInvoke(Msg::gameReset);
  Invoke(Msg::gameReset, delay);
}

void BattleManager::peerLeft() {
  bool inPlay = !gameEnd;
  if (inPlay) {
    gameEnd = true;
    gameWin();
  }
  // Nobody is left to play another round with: a round won by the departure shows its replay
  // button greyed too, or the player could ask and wait for ever.
  if (!inPlay || isStart) {
    // A rematch agreed a moment ago must not start with nobody in it: back to the result card.
    CancelInvoke(Msg::gameReset);
    move(connectPanel, -2500, 0);
    move(pausePanel, 0, 0);
    ++replayAsk_;  // no answer is awaited from someone who has gone
    offerNewMatch_ = false;
    setNewMatchLook(replayBtn, false);
    showWait("YOUR RIVAL LEFT");
    setActive(replayRequestImg, false);
    setTouchable(replayBtn, false);
  }
  resetGuest();
}

void BattleManager::peersDisconnected() {
  peerLeft();
}

void BattleManager::pauseGame() {
  pauseMusic();
  pause = true;
  setText(resultTxt, "PAUSE");
  if (resultTxt) resultTxt->gameObject->SetActive(true);
  move(pausePanel, 0, 0);
  setActive(homeBtn, true);
  move(homeBtn, -100, -135);
  setActive(resumeBtn, true);
  move(resumeBtn, 100, -135);
  setActive(replayBtn, false);
  setActive(resultObj, false);
  showKeyLegend(true);
  pauseLook(true);
}

void BattleManager::pauseLook(bool roundGoesOn) {
  // The rival's side does not stop, and its bombs still land here: a pause that hid the wells
  // would let the player lose without seeing it.
  eng::GameObject* p = pausePanel.get();
  if (!p) return;
  if (eng::GameObject* b = p->FindChild("blind"))
    if (auto* s = b->GetComponent<eng::UISprite>()) {
      if (blindAlpha_ < 0) blindAlpha_ = s->alpha();
      s->setAlpha(roundGoesOn ? 0.25f : blindAlpha_);
    }
  if (eng::GameObject* bg = p->FindChild("panel")) bg->SetActive(!roundGoesOn);
  if (eng::GameObject* t = p->FindChild("goesOnTxt")) t->SetActive(roundGoesOn);
}

void BattleManager::resumeGame() {
  unpauseMusic();
  pause = false;
  move(pausePanel, -1500, 0);
}

void BattleManager::giveUpRound() {
  // Leaving a round in play gives it up: the opponent counts the win, so this side counts the loss.
  if (isStart && !gameEnd) lose();
}

void BattleManager::homeClick() {
  giveUpRound();
  if (manager) manager->leaveRoom();
  playSnd("snd_rot", 0.5f);
  CancelInvoke();
  Invoke(Msg::goHome, 0.3);
}

void BattleManager::homeClick2() {
  backToMenu(true);
}

void BattleManager::homeClick3() {
  backToMenu(false);
}

void BattleManager::backToMenu(bool advert) {
  giveUpRound();
  isStart = false;
  pause = false;
  resetGuest();
  stopMusic();
  playSnd("snd_rot", 0.5f);
  if (manager) manager->leaveRoom();
  if (advert)
    if (AdMobManager* ad = AdMobManager::Instance()) ad->ShowInterstitialAd();
  // A round that was about to start (the lobby's countdown, a replay agreed) must not start in the menu.
  CancelInvoke();
  sendTo(connectPanel, Panel_connect::Msg::stopCountdown);
  menuInit();
}

void BattleManager::setSound(eng::GameObject* obj) {
  isSnd = !isSnd;
  if (auto* s = obj ? obj->GetComponent<eng::UISprite>() : nullptr)
    s->spriteName = isSnd ? "bt_sound01_01" : "bt_sound02_01";
}
