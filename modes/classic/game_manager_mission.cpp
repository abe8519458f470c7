// Classic missions: the panel, a step of progress, the level-up test and the level setter.
#include <algorithm>
#include <string>

#include "audio/play_snd.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"
#include "modes/classic/mission.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

namespace {

void setText(const eng::Ref<eng::UILabel>& l, const std::string& t) {
  if (l) l->text = t;
}

// At its natural size: scale 1 and the sprite's own size.
void natural(eng::UISprite& s, const std::string& name) {
  // The name goes first because the size is taken from the sprite it selects. Callers that want
  // another size or scale set it after this call.
  s.spriteName = name;
  s.gameObject->localScale = {1, 1, 1};
  s.MakePixelPerfect();
}

}  // namespace

// Loads the mission for Vars::level into the mission fields and redraws the panel. levelCount is
// only read here, so a half-done mission resumes where it was saved. Level 7 is "lines_0_2_5":
// with levelCount 3 the panel reads "2LINES" and "3/5", and the gauge stands at 0.6.
void GameManager::setMission() {
  int level = Vars::level;
  auto showProgress = [&] {
    setText(missionCountTxt, std::to_string(Vars::levelCount) + "/" + std::to_string(mCount));
    if (missionGuage)
      missionGuage->fillAmount =
          mCount > 0 ? std::clamp(static_cast<float>(Vars::levelCount) / static_cast<float>(mCount), 0.f, 1.f)
                     : 0.f;
  };
  // maxLevel is kept apart from the table, so the index is checked against the table's own size as
  // well. A negative level has to be refused before the cast to size_t turns it into a huge index.
  if (level >= 0 && level < Vars::maxLevel && level < static_cast<int>(Mission::target.size())) {
    const std::string& entry = Mission::target[static_cast<size_t>(level)];
    MissionEntry e = parseMission(entry);
    type = e.type;
    mColor = e.mColor;
    mConnectCount = e.mConnectCount;
    mCount = e.mCount;
    setText(missionNumTxt, std::to_string(level));
    std::string word = entry.substr(0, entry.find('_'));
    if (missionImg) {
      if (word.find("single") != std::string::npos) {
        natural(*missionImg, "block_" + std::to_string(mColor));
        // Set after natural, whose MakePixelPerfect would overwrite the width and height.
        missionImg->width = 70;
        missionImg->height = 70;
      } else if (word.find("lines") != std::string::npos) {
        natural(*missionImg, "x" + std::to_string(mConnectCount));
        missionImg->gameObject->localScale = {0.65f, 0.65f, 1};
      } else if (word.find("connect") != std::string::npos) {
        missionImg->spriteName = "block_" + std::to_string(mColor);
      }
    }
    if (word.find("single") != std::string::npos)
      setText(missionTypeTxt, "SINGLE");
    else if (word.find("lines") != std::string::npos)
      setText(missionTypeTxt, std::to_string(mConnectCount) + "LINES");
    else if (word.find("connect") != std::string::npos)
      setText(missionTypeTxt, std::to_string(mConnectCount) + " CONNECT");
    showProgress();
    if (missionLevel) {
      // The badge pictures are used twice: level 60 shows "class_1_60" in white, level 75 shows
      // "class_1_15" in red. The colour's alpha is kept, and level 0 has no badge.
      bool high = level > 60;
      missionLevel->spriteName = "class_1_" + std::to_string(high ? level - 60 : level);
      missionLevel->color = high ? eng::Color{1, 0.25f, 0.25f, missionLevel->color.a}
                                 : eng::Color{1, 1, 1, missionLevel->color.a};
      missionLevel->gameObject->SetActive(level > 0);
    }
    return;
  }
  // Past the last mission: the top badge, a full gauge and nothing left to count.
  if (missionLevel) {
    // A stored level beyond the table still shows the last badge.
    missionLevel->spriteName = "class_1_" + std::to_string(std::clamp(level - 60, 1, 60));
    missionLevel->color = eng::Color{1, 0.25f, 0.25f, missionLevel->color.a};
    missionLevel->gameObject->SetActive(true);
  }
  if (missionGuage) missionGuage->fillAmount = 1;
  setText(missionNumTxt, std::to_string(level));
  if (missionImg) {
    natural(*missionImg, "icon_best");
    missionImg->gameObject->localScale = {2, 2, 1};
  }
  setText(missionCountTxt, "MAX");
}

// Counts one step but never raises the level; checkClearMission does that at the end of the lock.
// All squares of one lock therefore count for the same mission: 24/25 with four matching squares
// reads 28/25, with the gauge held at 1.
void GameManager::missionStep(eng::Vec3 at) {
  if (Vars::level >= Vars::maxLevel) return;
  addToCounter(Vars::levelCount, 1);
  setText(missionCountTxt, std::to_string(Vars::levelCount) + "/" + std::to_string(mCount));
  if (missionGuage)
    missionGuage->fillAmount =
        mCount > 0 ? std::clamp(static_cast<float>(Vars::levelCount) / static_cast<float>(mCount), 0.f, 1.f)
                   : 0.f;
  // Written at every step, so Start can pick up a mission that was left unfinished.
  eng::prefs().SetInt("levelCount", Vars::levelCount);
  addEffect(missionEffect, at);
  playSnd("snd_effect", 0.4f);
}

void GameManager::checkClearMission() {
  // The level test also protects the end of the table: there mCount is 0, which any levelCount
  // reaches, and the level would climb at each lock.
  if (Vars::level >= Vars::maxLevel || Vars::levelCount < mCount) return;
  mColor = mConnectCount = mCount = 0;
  ++Vars::level;
  eng::prefs().SetInt("level", Vars::level);
  // Cleared before setMission, which draws the label and gauge from it. Steps beyond the goal are
  // dropped, not carried into the next mission.
  Vars::levelCount = 0;
  eng::prefs().SetInt("levelCount", 0);
  setMission();
  addEffect(levelupEffect, {226, -170, 0});
  playSnd("snd_levelup", 0.7f);
  // Saves at levels 30, 35, 40 and so on.
  if (Vars::level >= 30 && Vars::level % 5 == 0)
    if (AdMobManager* ad = AdMobManager::Instance()) ad->autoSaveGame();
}

// Jumps to level 119, the last entry of the table, with no progress, and stores both values. The
// argument is not used, and the panel follows at the next setMission.
void GameManager::setSound(eng::GameObject*) {
  Vars::levelCount = 0;
  eng::prefs().SetInt("levelCount", 0);
  Vars::level = 119;
  eng::prefs().SetInt("level", 119);
}
