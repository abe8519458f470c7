/*
 * Describes the game scene's controller to the engine and holds its start-up, its per-frame step
 * and two helpers for placing effects. Awake and setPos share the screen factor in Vars: whichever
 * finds it still 0 computes it and loads the variables. Start reads the saved score and level,
 * builds the stage, resets the round and then lays out the screen and the pad. Update reads the
 * keys on each frame and, while a round is running, applies the held direction and the fall timer.
 * The advert flag is dropped by OnApplicationPause and Update working together.
 */
#include "core/game_manager.h"

#include <algorithm>

#include "core/block_bg.h"
#include "core/counter.h"
#include "core/move_block.h"
#include "core/vars.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/ui_root.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"

// The description is built once, on the first call, and later calls return the same object. The
// strings are the names the engine side sees, and they need not match the methods: parkBlock leads
// to startParkBlock, attackUp to startAttackUp and boomBlock to boomBlockMsg. Renaming a method is
// therefore harmless to senders, while changing a string cuts off whatever uses that name.
const eng::TypeInfo& GameManager::Type() {
  using G = GameManager;
  static const eng::TypeInfo t = eng::TypeBuilder<G>("GameManager")
                                     .readOnly("m",
                                               [](const G& g) {
                                                 // Of m only renderQueue is exposed, through a getter
                                                 // instead of a member pointer; it reads 4000 once
                                                 // Start has set it.
                                                 return nlohmann::json{{"renderQueue", g.m.renderQueue}};
                                               })
                                     .field("w", &G::w)
                                     .field("h", &G::h)
                                     .field("startx", &G::startx)
                                     .field("grid", &G::grid)
                                     .field("downTime", &G::downTime)
                                     .field("timer", &G::timer)
                                     .field("blocks", &G::blocks)
                                     .field("moveBlock", &G::moveBlock)
                                     .field("nextBlock", &G::nextBlock)
                                     .field("score", &G::score)
                                     .field("lines", &G::lines)
                                     .field("bestScore", &G::bestScore)
                                     .field("scoreTxt", &G::scoreTxt)
                                     .field("bestTxt", &G::bestTxt)
                                     .field("resultTxt", &G::resultTxt)
                                     .field("resultImg", &G::resultImg)
                                     .field("isStart", &G::isStart)
                                     .field("pause", &G::pause)
                                     .field("line_2_count", &G::line_2_count)
                                     .field("line_3_count", &G::line_3_count)
                                     .field("line_4_count", &G::line_4_count)
                                     .field("bgPanel", &G::bgPanel)
                                     .field("bgObj", &G::bgObj)
                                     .field("wall_r", &G::wall_r)
                                     .field("wall_l", &G::wall_l)
                                     .field("pausePanel", &G::pausePanel)
                                     .field("homeBtn", &G::homeBtn)
                                     .field("resumeBtn", &G::resumeBtn)
                                     .field("replayBtn", &G::replayBtn)
                                     .field("effect", &G::effect)
                                     .field("effectPanel", &G::effectPanel)
                                     .field("missionEffect", &G::missionEffect)
                                     .field("scoreEffect", &G::scoreEffect)
                                     .field("levelupEffect", &G::levelupEffect)
                                     .field("isSnd", &G::isSnd)
                                     .field("type", &G::type)
                                     .field("mColor", &G::mColor)
                                     .field("mConnectCount", &G::mConnectCount)
                                     .field("mCount", &G::mCount)
                                     .field("missionNumTxt", &G::missionNumTxt)
                                     .field("missionTypeTxt", &G::missionTypeTxt)
                                     .field("missionCountTxt", &G::missionCountTxt)
                                     .field("missionImg", &G::missionImg)
                                     .field("missionLevel", &G::missionLevel)
                                     .field("missionGuage", &G::missionGuage)
                                     .field("currentNum", &G::currentNum)
                                     .field("isPark", &G::isPark)
                                     .field("gameEnd", &G::gameEnd)
                                     .field("showAd", &G::showAd)
                                     .field("resultObj", &G::resultObj)
                                     .field("continueCost", &G::continueCost)
                                     .field("continueTime", &G::continueTime)
                                     .field("btnDown", &G::btnDown)
                                     .field("_shootingAngle", &G::_shootingAngle)
                                     .field("vec", &G::vec)
                                     .field("touch", &G::touch)
                                     .field("pos", &G::pos)
                                     .field("padPressTime", &G::padPressTime)
                                     .field("firstDelayTime", &G::firstDelayTime)
                                     .field("delayTime", &G::delayTime)
                                     .field("downdelayTime", &G::downdelayTime)
                                     .field("pressNum", &G::pressNum)
                                     .field("comboImg", &G::comboImg)
                                     .field("bg1", &G::bg1)
                                     .field("bg2", &G::bg2)
                                     .field("l_btn", &G::l_btn)
                                     .field("r_btn", &G::r_btn)
                                     .field("d_btn", &G::d_btn)
                                     .field("lotBtn", &G::lotBtn)
                                     .field("boxBtn", &G::boxBtn)
                                     .field("boxPoint", &G::boxPoint)
                                     .field("boomEffect", &G::boomEffect)
                                     .field("boom", &G::boom)
                                     .field("tEffect", &G::tEffect)
                                     .field("isAttack", &G::isAttack)
                                     .field("handBtn", &G::handBtn)
                                     .field("continuePanel", &G::continuePanel)
                                     .field("continueBtn", &G::continueBtn)
                                     .field("notReady", &G::notReady)
                                     .field("isContinue", &G::isContinue)
                                     .field("isContinued", &G::isContinued)
                                     .field("holdBtn", &G::holdBtn)
                                     .field("holdBlock", &G::holdBlock)
                                     .field("isHold", &G::isHold)
                                     .field("shopPanel", &G::shopPanel)
                                     .field("isShop", &G::isShop)
                                     .field("starCountTxt", &G::starCountTxt)
                                     .field("continueCostTxt", &G::continueCostTxt)
                                     // Board and pieces.
                                     .message("makeStage", &G::makeStage)
                                     .message("setPos", &G::setPos)
                                     .message("makeMoveBlock", &G::makeMoveBlock)
                                     .message("downMoveBlock", &G::downMoveBlock)
                                     .message("checkEnd", &G::checkEnd)
                                     .message("parkBlock", &G::startParkBlock)
                                     // Input.
                                     .message("LEFT", &G::LEFT)
                                     .message("RIGHT", &G::RIGHT)
                                     .message("DOWN", &G::DOWN)
                                     .message("UP", &G::UP)
                                     .message("ROTATE_PRESS", &G::ROTATE_PRESS)
                                     .message("PAD_RELEASE", &G::PAD_RELEASE)
                                     .message("BtnBoxClick", &G::BtnBoxClick)
                                     .message("BtnBoxClickUp", &G::BtnBoxClickUp)
                                     .message("btnCheck", &G::btnCheck)
                                     .message("setHand", &G::setHand)
                                     .message("changeHand", &G::changeHand)
                                     // Hold.
                                     .message("hold", &G::hold)
                                     .message("holdEnable", &G::holdEnable)
                                     .message("holdDisable", &G::holdDisable)
                                     .message("hideHold", &G::hideHold)
                                     // Round flow, buttons and delayed calls.
                                     .message("gameReset", &G::gameReset)
                                     .message("pauseClick", &G::pauseClick)
                                     .message("pauseGame", &G::pauseGame)
                                     .message("resumeClick", &G::resumeClick)
                                     .message("resumeGame", &G::resumeGame)
                                     .message("APP_PAUSE", &G::APP_PAUSE)
                                     .message("gameOver", &G::gameOver)
                                     .message("continueClose", &G::continueClose)
                                     .message("continueOk", &G::continueOk)
                                     .message("continueGame", &G::continueGame)
                                     .message("openShop", &G::openShop)
                                     .message("shopCloseBtn", &G::shopCloseBtn)
                                     .message("homeClick", &G::homeClick)
                                     .message("goHome", &G::goHome)
                                     .message("replayClick", &G::replayClick)
                                     .message("replayGame", &G::replayGame)
                                     .message("BtnClick", &G::BtnClick)
                                     // Missions and bombs.
                                     .message("setMission", &G::setMission)
                                     .message("checkClearMission", &G::checkClearMission)
                                     .message("setSound", &G::setSound)
                                     .message("attack", &G::attack)
                                     .message("attackUp", &G::startAttackUp)
                                     .message("boomBlock", &G::boomBlockMsg);
  return t;
}
QUARROW_COMPONENT(GameManager)

namespace {

// The width factor of the screen, computed once per run by the first scene that needs it. A screen
// taller than the layout allows keeps factor 1 and a taller UI instead.
void computeScreenWid() {
  // Taken as floats so that H / W below is not an integer division, which would turn 1280 / 720
  // into 1.
  float W = static_cast<float>(eng::world().screenWidth), H = static_cast<float>(eng::world().screenHeight);
  // The factor is a height-to-width ratio of 5:3 divided by the screen's own. A 720 by 1280 screen
  // has the ratio 1.78 and gets about 0.94; 720 by 1600 has 2.22 and gets 0.75. A width or height
  // that is not positive gives 1, which avoids a division by zero and never leaves 0 behind, the
  // value that stands for not computed yet.
  Vars::screenWid = (W > 0 && H > 0) ? 1.6666666f / (H / W) : 1.f;
}
void clampScreenWid() {
  // The limit matches a ratio of about 1.83, so 0.94 is left alone while 0.75 becomes 1. After
  // that the factor no longer tells that the screen was tall, so resize has to carry this to
  // setPos.
  if (Vars::screenWid < 0.91f) {
    Vars::screenWid = 1;
    Vars::resize = true;
  }
}

}  // namespace

void GameManager::Awake() {
  // Any factor but 0 means the work below was already done in this run, by an earlier scene or by
  // setPos, so the variables are not loaded again here.
  if (Vars::screenWid != 0) return;
  computeScreenWid();
  clampScreenWid();
  Vars::loadVars();
  if (AdMobManager* ad = AdMobManager::Instance()) ad->Init();
}

// Fits the backgrounds and the UI root to the screen. The factor and the resize flag stay in Vars,
// but the objects they apply to belong to the scene, so the scaling is done on each call and not
// only when the factor is computed.
void GameManager::setPos() {
  // Covers a call that comes before Awake has done this work; Awake then finds the factor set and
  // returns at once. Without it the scales below would take a width of 0.
  if (Vars::screenWid == 0) {
    computeScreenWid();
    if (AdMobManager* ad = AdMobManager::Instance()) ad->Init();
    clampScreenWid();
    Vars::loadVars();
  }
  if (bg1) bg1->localScale = {Vars::screenWid, 1, 1};
  if (bg2) bg2->localScale = {Vars::screenWid, 1, 1};
  if (Vars::resize) {
    // The root is found by its name, so renaming that object would silently skip the heights. All
    // three are set alike, so whichever of them the root goes by, the result is 1400.
    if (eng::GameObject* root = eng::Find("UI Root"))
      if (auto* r = root->GetComponent<eng::UIRoot>()) {
        r->manualHeight = 1400;
        r->minimumHeight = 1400;
        r->maximumHeight = 1400;
      }
    // Replaces the scale set above. clampScreenWid sets resize together with a factor of 1, so the
    // width stays as it is and only the height grows, to fill the taller UI.
    if (bg1) bg1->localScale = {Vars::screenWid, 1.2f, 1};
    if (bg2) {
      bg2->localScale = {Vars::screenWid, 1.5f, 1};
      bg2->localPosition = {0, -768, 0};
    }
  }
}

void GameManager::Start() {
  m.renderQueue = 4000;
  eng::PrefStore& p = eng::prefs();
  bestScore = readCounter("bestScore");
  if (AdMobManager* ad = AdMobManager::Instance()) ad->submitScore(1, bestScore);
  if (bestTxt) bestTxt->text = std::to_string(bestScore);
  // Assigned in code, so a value given to this field before Start is overwritten.
  startx = -315;
  Vars::level = p.GetInt("level");
  Vars::levelCount = p.GetInt("levelCount");
  // Checked before makeStage and gameReset, so that both start from a level and a count of at
  // least 0.
  if (Vars::level < 0 || Vars::levelCount < 0) {
    eng::Log("GameManager: stored level " + std::to_string(Vars::level) + "/" +
             std::to_string(Vars::levelCount) + " is not a level; starting from level 0");
    // Each number is raised on its own: a stored -3/4 becomes 0/4. Only the copies in Vars change;
    // nothing is written back to the store here.
    Vars::level = std::max(0, Vars::level);
    Vars::levelCount = std::max(0, Vars::levelCount);
  }
  // The panel is put away by position, 2500 units to the left, not by switching it off.
  if (continuePanel) continuePanel->localPosition = {-2500, 0, 0};
  if (nextBlock) nextBlock->setNext();
  makeStage();
  gameReset();
  setPos();
  Vars::hand = p.GetInt("hand");
  if (Vars::hand != 0 && Vars::hand != 1) {
    // Any other layout would leave the pad taking no touch at all.
    eng::Log("GameManager: stored hand " + std::to_string(Vars::hand) + " is neither 0 nor 1; using 0");
    Vars::hand = 0;
  }
  // Has to follow the check above, so that the pad is laid out with hand already 0 or 1.
  setHand();
  if (starCountTxt) starCountTxt->text = std::to_string(Vars::starCount);
}

void GameManager::Update() {
  // The advert shown by a replay has gone; from now on the app's notices pause the game again.
  if (adClosing) {
    // Done ahead of the returns below, so the flags drop even when the game is paused or the round
    // is over.
    adClosing = false;
    showAd = false;
  }
  // Comes before the state check, so keys are still read while the game is paused, parking a piece
  // or over.
  readKeys();
  // The held direction, the fall and the button check all stop together here. pressNum is not
  // cleared, so a direction that is still set acts again as soon as the flags allow it.
  if (!isStart || isPark || gameEnd || pause) return;
  // One number holds one direction, so two can never act in the same frame, and values other than
  // 1 to 3 move nothing. The call is repeated on each frame while the number stays, so any pause
  // between steps has to come from the called methods.
  if (pressNum == 3)
    DOWN();
  else if (pressNum == 2)
    RIGHT();
  else if (pressNum == 1)
    LEFT();
  // An attack holds back gravity and the button check, but the held direction has already been
  // passed on by this point.
  if (isAttack) return;
  fallTimer();
  if (btnDown) btnCheck();
}

// Going to the background changes nothing here, and neither does a return without an advert. In a
// replay the order is: showAd is set, the return raises adClosing, and the next Update clears
// both.
void GameManager::OnApplicationPause(bool paused) {
  // The services hub turns both notices into APP_PAUSE; the return to the app ends the replay's
  // advert. Cleared on the next tick, so that the hub's message for this same notice, whichever of
  // the two is told first, is still ignored.
  if (!paused && showAd) adClosing = true;
}

// Puts a copy of the template under effectPanel, with the position given in that panel's own
// space. The result is null when the template or the panel is unset or no copy was made, so
// callers must check it before use.
eng::GameObject* GameManager::addEffect(const eng::Ref<eng::GameObject>& tmpl, eng::Vec3 at) {
  if (!tmpl || !effectPanel) return nullptr;
  eng::GameObject* o = eng::Instantiate(tmpl.get(), effectPanel.get());
  // Set after the copy has its parent, because a local position is measured from the parent.
  if (o) o->localPosition = at;
  return o;
}

// Gives an object's place in the form addEffect expects. It goes through world space because the
// object and the panel may have different parents: with an unscaled, unrotated panel at (100, 50,
// 0), an object at (130, 90, 0) gives (30, 40, 0). A null object gives a default Vec3.
eng::Vec3 GameManager::inEffectSpace(const eng::GameObject* o) const {
  if (!o) return {};
  // With no panel there is no space to convert to, so the object's own local position is returned;
  // addEffect creates nothing in that case.
  if (!effectPanel) return o->localPosition;
  return effectPanel->InverseTransformPoint(o->worldPosition());
}
