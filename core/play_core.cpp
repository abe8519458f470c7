/*
 * Drives one frame of play and prepares the screen, music and effects around it. Update runs tick
 * and then the ghost; tick passes a row of gates (an advert, the state of the round, the two
 * holds) before the pressed button and then gravity may move the piece. The screen is fitted once,
 * guarded by the shared Vars::screenWid, where 0 means not measured yet. The helpers in play for
 * objects, labels, sprites and music do nothing when what they act on is absent.
 */
#include "core/play_core.h"

#include "audio/audio_manager.h"
#include "audio/sound_source.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/type_builder.h"
#include "engine/ui/ui_root.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "state/vars.h"
#include "ui/shop_panel.h"

const eng::TypeInfo& PlayCore::Type() {
  using P = PlayCore;
  // The table is built on the first call and the same one is returned afterwards. A message's name
  // need not be that of its method: "parkBlock" is bound to startParkBlock.
  static const eng::TypeInfo t = eng::TypeBuilder<P>("PlayCore")
                                     .field("w", &P::w)
                                     .field("h", &P::h)
                                     .field("startx", &P::startx)
                                     .field("grid", &P::grid)
                                     .field("downTime", &P::downTime)
                                     .field("timer", &P::timer)
                                     .field("blocks", &P::blocks)
                                     .field("moveBlock", &P::moveBlock)
                                     .field("nextBlock", &P::nextBlock)
                                     .field("score", &P::score)
                                     .field("lines", &P::lines)
                                     .field("scoreTxt", &P::scoreTxt)
                                     .field("resultTxt", &P::resultTxt)
                                     .field("resultImg", &P::resultImg)
                                     .field("isStart", &P::isStart)
                                     .field("pause", &P::pause)
                                     .field("line_2_count", &P::line_2_count)
                                     .field("line_3_count", &P::line_3_count)
                                     .field("line_4_count", &P::line_4_count)
                                     .field("bgPanel", &P::bgPanel)
                                     .field("bgObj", &P::bgObj)
                                     .field("wall_r", &P::wall_r)
                                     .field("wall_l", &P::wall_l)
                                     .field("pausePanel", &P::pausePanel)
                                     .field("homeBtn", &P::homeBtn)
                                     .field("resumeBtn", &P::resumeBtn)
                                     .field("replayBtn", &P::replayBtn)
                                     .field("effect", &P::effect)
                                     .field("effectPanel", &P::effectPanel)
                                     .field("scoreEffect", &P::scoreEffect)
                                     .field("isSnd", &P::isSnd)
                                     .field("currentNum", &P::currentNum)
                                     .field("isPark", &P::isPark)
                                     .field("gameEnd", &P::gameEnd)
                                     .field("showAd", &P::showAd)
                                     .field("resultObj", &P::resultObj)
                                     .field("continueCost", &P::continueCost)
                                     .field("continueTime", &P::continueTime)
                                     .field("btnDown", &P::btnDown)
                                     .field("_shootingAngle", &P::_shootingAngle)
                                     .field("vec", &P::vec)
                                     .field("touch", &P::touch)
                                     .field("pos", &P::pos)
                                     .field("padPressTime", &P::padPressTime)
                                     .field("firstDelayTime", &P::firstDelayTime)
                                     .field("delayTime", &P::delayTime)
                                     .field("downdelayTime", &P::downdelayTime)
                                     .field("pressNum", &P::pressNum)
                                     .field("comboImg", &P::comboImg)
                                     .field("bg1", &P::bg1)
                                     .field("bg2", &P::bg2)
                                     .field("l_btn", &P::l_btn)
                                     .field("r_btn", &P::r_btn)
                                     .field("d_btn", &P::d_btn)
                                     .field("lotBtn", &P::lotBtn)
                                     .field("boxBtn", &P::boxBtn)
                                     .field("boxPoint", &P::boxPoint)
                                     .field("handBtn", &P::handBtn)
                                     .field("continuePanel", &P::continuePanel)
                                     .field("continueBtn", &P::continueBtn)
                                     .field("notReady", &P::notReady)
                                     .field("isContinue", &P::isContinue)
                                     .field("isContinued", &P::isContinued)
                                     .field("holdBtn", &P::holdBtn)
                                     .field("holdBlock", &P::holdBlock)
                                     .field("keyLegend", &P::keyLegend)
                                     .field("ghost", &P::ghost)
                                     .field("ghostPiece", &P::ghostPiece)
                                     .field("isHold", &P::isHold)
                                     .field("shopPanel", &P::shopPanel)
                                     .field("isShop", &P::isShop)
                                     .field("starCountTxt", &P::starCountTxt)
                                     .field("continueCostTxt", &P::continueCostTxt)
                                     // Board and pieces.
                                     .message("makeStage", &P::makeStage)
                                     .message("setPos", &P::setPos)
                                     .message("makeMoveBlock", &P::makeMoveBlock)
                                     .message("downMoveBlock", &P::downMoveBlock)
                                     .message("checkEnd", &P::checkEnd)
                                     .message("parkBlock", &P::startParkBlock)
                                     // Input.
                                     .message("LEFT", &P::LEFT)
                                     .message("RIGHT", &P::RIGHT)
                                     .message("DOWN", &P::DOWN)
                                     .message("UP", &P::UP)
                                     .message("ROTATE_PRESS", &P::ROTATE_PRESS)
                                     .message("PAD_RELEASE", &P::PAD_RELEASE)
                                     .message("BtnBoxClick", &P::BtnBoxClick)
                                     .message("BtnBoxClickUp", &P::BtnBoxClickUp)
                                     .message("btnCheck", &P::btnCheck)
                                     .message("setHand", &P::setHand)
                                     .message("changeHand", &P::changeHand)
                                     // Hold.
                                     .message("hold", &P::hold)
                                     .message("holdKey", &P::holdKey)
                                     .message("holdEnable", &P::holdEnable)
                                     .message("holdDisable", &P::holdDisable)
                                     .message("hideHold", &P::hideHold)
                                     // Round flow, buttons and delayed calls.
                                     .message(Msg::gameReset, &P::gameReset)
                                     .message("pauseClick", &P::pauseClick)
                                     .message(Msg::pauseGame, &P::pauseGame)
                                     .message("resumeClick", &P::resumeClick)
                                     .message(Msg::resumeGame, &P::resumeGame)
                                     .message(AdMobManager::Notice::appPause, &P::APP_PAUSE)
                                     .message("gameOver", &P::gameOver)
                                     .message("continueClose", &P::continueClose)
                                     .message("continueOk", &P::continueOk)
                                     .message("continueGame", &P::continueGame)
                                     .message("openShop", &P::openShop)
                                     .message(ShopPanel::Notice::shopCloseBtn, &P::shopCloseBtn)
                                     .message("homeClick", &P::homeClick)
                                     .message(Msg::goHome, &P::goHome)
                                     .message("replayClick", &P::replayClick)
                                     .message(Msg::replayGame, &P::replayGame)
                                     .message("BtnClick", &P::BtnClick);
  return t;
}

namespace {

// The width factor of the screen. A screen taller than the layout allows keeps factor 1 and a
// taller UI instead.
void computeScreenWid() {
  float W = static_cast<float>(eng::world().screenWidth), H = static_cast<float>(eng::world().screenHeight);
  // The factor is 1 for a screen 5:3 tall and shrinks as the screen gets taller: 1080 x 1920 gives
  // 1.667 / 1.778, about 0.94. A screen without a size yet gives 1, which also avoids a division
  // by zero and keeps the result from being 0, the mark for "not measured".
  Vars::screenWid = (W > 0 && H > 0) ? 1.6666666f / (H / W) : 1.f;
}
void clampScreenWid() {
  // 0.91 is reached when the height is about 1.83 times the width. A 1080 x 2400 screen gives
  // 0.75, so it goes back to factor 1 and sets resize, which setPos answers with a taller UI; 1080
  // x 1920, at 0.94, keeps its factor.
  if (Vars::screenWid < 0.91f) {
    Vars::screenWid = 1;
    Vars::resize = true;
  }
}

// A full-screen advert stands in front of the app. On a phone the game does not run behind it; here
// its scene goes on updating, so the play holds until the advert is closed: the house panels, or any
// network's interstitial between its opening and its close (every mode, a replay's first piece too).
bool advertCovers() {
  // The flag covers interstitials that have no object in the scene; the panels below are found by
  // their names instead.
  if (const AdMobManager* ad = AdMobManager::Instance(); ad && ad->interstitialOnScreen) return true;
  // Only top-level objects are looked at, so a panel placed under a parent would not hold the
  // play. One already marked for destruction no longer counts, and the play can go on without
  // waiting for its removal.
  for (const auto& root : eng::world().roots())
    if (!root->destroyPending() && (root->name == "Panel_FullAd" || root->name == "Panel_RewardAd"))
      return true;
  return false;
}

}  // namespace

namespace play {

// Changes the place on screen only; z is kept, so the object stays at its depth.
void move(const eng::Ref<eng::GameObject>& o, float x, float y) {
  if (o) o->localPosition = {x, y, o->localPosition.z};
}
void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void setText(const eng::Ref<eng::UILabel>& l, const std::string& t) {
  if (l) l->text = t;
}
// The name is set before MakePixelPerfect so that the sizing applies to the new sprite and not to
// the one shown before. The scale goes back to 1 first, which drops whatever an earlier animation
// or layout left on the object.
void showSprite(const eng::Ref<eng::UISprite>& s, const std::string& name) {
  if (!s) return;
  s->spriteName = name;
  s->gameObject->localScale = {1, 1, 1};
  s->MakePixelPerfect();
}
void playMusic(const std::string& name, float volume) {
  AudioManager* am = AudioManager::Instance();
  // Both the manager and the sound source are needed, since the clip is looked up by name in the
  // source. If either is absent the call is dropped and not repeated later, so whoever wants the
  // music must ask again.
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
void fitScreenOnce() {
  // Any value but 0 means the screen has been fitted, by this function or by setPos, and the steps
  // below must not run twice. computeScreenWid leaves a value above 0 in every case, so the first
  // call closes this door for the later ones.
  if (Vars::screenWid != 0) return;
  computeScreenWid();
  clampScreenWid();
  Vars::loadVars();
  if (AdMobManager* ad = AdMobManager::Instance()) ad->Init();
}

}  // namespace play

// The screen is fitted here, before the ghost is loaded, so that the shared width factor is
// already set when setPos scales the backgrounds.
void PlayCore::Awake() {
  play::fitScreenOnce();
  loadGhost();
}

void PlayCore::setPos() {
  // The same set-up as in fitScreenOnce behind the same test, so whichever runs first does the
  // work. After Awake the factor is no longer 0 and this block is skipped, unless something has
  // set it back.
  if (Vars::screenWid == 0) {
    computeScreenWid();
    if (AdMobManager* ad = AdMobManager::Instance()) ad->Init();
    clampScreenWid();
    Vars::loadVars();
  }
  if (bg1) bg1->localScale = {Vars::screenWid, 1, 1};
  if (bg2) bg2->localScale = {Vars::screenWid, 1, 1};
  // Set by clampScreenWid for a screen too tall for the layout; the scales given to the
  // backgrounds just above are then replaced by taller ones.
  if (Vars::resize) {
    if (eng::GameObject* root = eng::Find("UI Root"))
      if (auto* r = root->GetComponent<eng::UIRoot>()) {
        // All three heights get one value, so the minimum and maximum leave the root no other
        // height to settle on.
        r->manualHeight = 1400;
        r->minimumHeight = 1400;
        r->maximumHeight = 1400;
      }
    if (bg1) bg1->localScale = {Vars::screenWid, 1.2f, 1};
    if (bg2) {
      bg2->localScale = {Vars::screenWid, 1.5f, 1};
      // The second background is both stretched and moved down, to reach the lower part of the
      // taller UI.
      bg2->localPosition = {0, -768, 0};
    }
  }
}

// The ghost comes second so that it follows the piece's place after this frame's keys and gravity.
// It is updated on every frame, also when tick returns early.
void PlayCore::Update() {
  tick();
  updateGhost();
}

void PlayCore::tick() {
  // The advert shown by a replay has gone; from now on the app's notices pause the game again.
  if (adClosing) {
    adClosing = false;
    showAd = false;
  }
  // This stands before the keys and the timers, so under an advert no key is read and no fall time
  // passes. It comes after the flags above, which are therefore cleared even while an advert is
  // up.
  if (advertCovers()) return;
  // Keys are read before the state of the round is tested, so they reach the game in a pause or
  // after its end too; readKeys itself has to tell which of them count then.
  readKeys();
  // Everything below moves the piece, so it needs a started round with no lock running, no end
  // reached and no pause or hold in force.
  if (!isStart || isPark || gameEnd || pause || playHeld()) return;
  // A game in play moves with time: the window does not rest under it.
  eng::keepAwake();
  // pressNum is the button held on screen: 1 left, 2 right, 3 down; any other value moves nothing.
  // The method is called on each frame of the press, not once per press, and at most one direction
  // is served per frame.
  if (pressNum == 3)
    DOWN();
  else if (pressNum == 2)
    RIGHT();
  else if (pressNum == 1)
    LEFT();
  // This hold stops less than the one above: the pressed direction has already been served, and
  // only gravity and the pad check are left out.
  if (fallHeld()) return;
  fallTimer();
  if (btnDown) btnCheck();
}

// Only the return to the app matters here, and only while showAd is set. For a replay's advert the
// order is: showAd is true, the pause notice changes nothing, the return sets adClosing, and the
// next tick clears both. Clearing showAd right here would let the hub's message for the same
// return pause the game.
void PlayCore::OnApplicationPause(bool paused) {
  // The services hub turns both notices into APP_PAUSE; the return to the app ends the replay's
  // advert. Cleared on the next tick, so that the hub's message for this same notice, whichever of
  // the two is told first, is still ignored.
  if (!paused && showAd) adClosing = true;
}

// The position is taken in the effect layer's own space, so a point read from an object elsewhere
// in the scene must go through inEffectSpace first. The result is null when the template or the
// layer is absent or the copy fails, and callers must test it before they use it.
eng::GameObject* PlayCore::addEffect(const eng::Ref<eng::GameObject>& tmpl, eng::Vec3 at) {
  if (!tmpl || !effectPanel) return nullptr;
  eng::GameObject* o = eng::Instantiate(tmpl.get(), effectPanel.get());
  if (o) o->localPosition = at;
  return o;
}

// Goes through world space, so the object and the layer may have different parents and scales.
// Without a layer the object's local position is returned unconverted, and no object gives a
// default position; addEffect makes nothing without a layer, so the unconverted value does not
// place an effect there.
eng::Vec3 PlayCore::inEffectSpace(const eng::GameObject* o) const {
  if (!o) return {};
  if (!effectPanel) return o->localPosition;
  return effectPanel->InverseTransformPoint(o->worldPosition());
}
