/*
 * Runs the classic game's life from scene start to result: Start reads the saved values, builds
 * the well and calls gameReset, which stops the old game's routines, empties the cells and begins
 * a round. The play core then calls back into the overrides here for the result panel, the paid
 * continue and the keys. The type table at the top lets other objects reach fields and messages by
 * name. The best score and the level counters outlive a reset; mission counts and bomb state do
 * not.
 */
#include "modes/classic/game_manager.h"

#include <algorithm>
#include <string>

#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "effects/effect_script1.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

using namespace play;

const eng::TypeInfo& GameManager::Type() {
  using G = GameManager;
  // Built on the first call and shared afterwards. "attackUp" is bound to startAttackUp because
  // attackUp is a routine and has to be handed to StartCoroutine; the landing notice is bound to
  // boomBlockMsg, which finds the cell component on the object it receives.
  static const eng::TypeInfo t = eng::TypeBuilder<G>("GameManager")
                                     .inherit(PlayCore::Type())
                                     .readOnly("m",
                                               [](const G& g) {
                                                 // Gives out the render queue alone, not the whole
                                                 // material.
                                                 return nlohmann::json{{"renderQueue", g.m.renderQueue}};
                                               })
                                     .field("bestScore", &G::bestScore)
                                     .field("bestTxt", &G::bestTxt)
                                     .field("missionEffect", &G::missionEffect)
                                     .field("levelupEffect", &G::levelupEffect)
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
                                     .field("boomEffect", &G::boomEffect)
                                     .field("boom", &G::boom)
                                     .field("tEffect", &G::tEffect)
                                     .field("isAttack", &G::isAttack)
                                     // Missions and bombs.
                                     .message("setMission", &G::setMission)
                                     .message("checkClearMission", &G::checkClearMission)
                                     .message("setSound", &G::setSound)
                                     .message("attack", &G::attack)
                                     .message("attackUp", &G::startAttackUp)
                                     .message(EffectScript1::Notice::boomBlock, &G::boomBlockMsg);
  return t;
}
QUARROW_COMPONENT(GameManager)

void GameManager::Start() {
  m.renderQueue = 4000;
  eng::PrefStore& p = eng::prefs();
  bestScore = readCounter("bestScore");
  if (AdMobManager* ad = AdMobManager::Instance()) ad->submitScore(1, bestScore);
  if (bestTxt) bestTxt->text = std::to_string(bestScore);
  startx = -315;
  Vars::level = p.GetInt("level");
  Vars::levelCount = p.GetInt("levelCount");
  // Each value is raised to 0 by itself, so a stored -1/4 becomes 0/4 and the valid count
  // survives. Only the values in memory change here.
  if (Vars::level < 0 || Vars::levelCount < 0) {
    eng::Warn("GameManager: stored level " + std::to_string(Vars::level) + "/" +
              std::to_string(Vars::levelCount) + " is not a level; starting from level 0");
    Vars::level = std::max(0, Vars::level);
    Vars::levelCount = std::max(0, Vars::levelCount);
  }
  if (continuePanel) continuePanel->localPosition = {-2500, 0, 0};
  if (nextBlock) nextBlock->setNext();
  makeStage();
  // Needs the level values read above, since the reset also sets the mission.
  gameReset();
  setPos();
  loadHand("GameManager");
  if (starCountTxt) starCountTxt->text = std::to_string(Vars::starCount);
}

void GameManager::gameReset() {
  // A lock, a board clear or a bomb run of the game before must not reach into the new one.
  StopAllCoroutines();
  // StopAllCoroutines may have cut attackUp off before its last line, which lowers this flag. Left
  // set, fallHeld would go on answering true in the new game.
  isAttack = false;
  clearing = false;
  if (holdBlock) holdBlock->setNext();
  hideHold();
  isContinue = false;
  mColor = mConnectCount = mCount = 0;
  setMission();
  continueTime = 0;
  downTime = 1;
  if (comboImg) comboImg->gameObject->SetActive(false);
  move(pausePanel, -1500, 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) clearCell(r, c);
  startRound();
  // Tested before this game is counted: the advert is asked for when the count stands at 3, and
  // the increment below keeps the next reset from asking again.
  if (Vars::playTime == 3)
    if (AdMobManager* ad = AdMobManager::Instance()) ad->ShowInterstitialAd();
  addToCounter(Vars::playTime, 1);
  playMusic("snd_bgm", 0.2f);
}

// The best score needs no comparison here, because clearScored calls updateBest after each scored
// clear.
void GameManager::showGameOver() {
  if (handBtn) handBtn->gameObject->SetActive(false);
  stopMusic();
  if (AdMobManager* ad = AdMobManager::Instance()) ad->submitScore(1, bestScore);
  showResultPanel(bestScore);
}

// Empties the well from the top down in groups of three rows: rows 8, 7 and 6 go together, then
// the sound and a 0.2 second wait, then 5, 4 and 3. The wait depends on the row index alone, so
// empty rows take the same time. endContinue comes last, after row 0 and its wait.
eng::Routine GameManager::continueRemove() {
  unpauseMusic();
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
  endContinue();
}

void GameManager::devKeys(const eng::Input& in) {
  if (in.GetKeyDown(eng::Key::Alpha1)) makeMoveBlock();
  if (in.GetKeyDown(eng::Key::Alpha2)) {
    // Shown where the combo picture stands, so it needs one; the sound plays either way.
    if (comboImg) addEffect(missionEffect, inEffectSpace(comboImg->gameObject));
    playSnd("snd_effect", 0.4f);
  }
}

void GameManager::backKey() {
  eng::Log("aaa");
  PlayCore::backKey();
}
