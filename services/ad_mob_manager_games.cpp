// The services hub: sign-in, leaderboards, achievements and the cloud saved game.
#include <charconv>
#include <climits>

#include "engine/log.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "services/saved_game_record.h"
#include "state/vars.h"

using json = nlohmann::json;

namespace {
ServiceCall call(const char* op, json args = json::array()) {
  return ServiceCall{op, std::move(args)};
}
}  // namespace

// ---------------------------------------------------------------------------------- sign-in

void AdMobManager::login() {
  eng::Log("login");
  if (games()->isAuthenticated()) return;
  eng::Ref<AdMobManager> self(this);
  games()->authenticate(call("login"), [self](bool ok) {
    if (ok && self) self->logedIn();
  });
}

void AdMobManager::logedIn() {
  autoLogin = 1;
  eng::prefs().SetInt("autoLogin", 1);
  isLogin = true;
  if (!isFirst) {
    isFirst = true;
    loadMultiRank();
    if (eng::prefs().GetInt("loadGame") <= 0) {
      eng::prefs().SetInt("loadGame", 1);
      ShowSavedGamesUI();
    }
  }
  games()->showPopupsAtTop(call("logedIn"));
}

void AdMobManager::logedOut() {
  autoLogin = 0;
  eng::prefs().SetInt("autoLogin", 0);
  isLogin = false;
}

bool AdMobManager::connectCheck() {
  return games()->isAuthenticated() && isLogin;
}

// ---------------------------------------------------------------------------------- leaderboards

void AdMobManager::submitScore(int /*boardId: accepted, not used*/, int score) {
  if (!connectCheck()) return;
  // The combined board ranks by score, then by level: score × 1000 + level, built as text.
  std::string text = std::to_string(score);
  if (Vars::level < 10)
    text += "00";
  else if (Vars::level < 100)
    text += "0";
  if (Vars::maxLevel < Vars::level) {
    Vars::level = Vars::maxLevel;
    eng::prefs().SetInt("level", Vars::level);
  }
  text += std::to_string(Vars::level);
  long long combined = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), combined);
  if (ec != std::errc() || end != text.data() + text.size() || combined > INT_MAX || combined < INT_MIN) {
    eng::Log("submitScore: " + text + " does not fit the board; nothing posted");
    return;
  }
  games()->postScore(call("submitScore", {leaderBoardId, combined}), leaderBoardId, combined);
  games()->postScore(call("submitScore", {allLeaderBoardId, score}), allLeaderBoardId, score);
}

void AdMobManager::submitArcadeScore(int score) {
  if (!connectCheck()) return;
  games()->postScore(call("submitArcadeScore", {arcadeLeaderBoardId, score}), arcadeLeaderBoardId, score);
}

void AdMobManager::submitPoint(const std::string& /*code: accepted, not used*/, int point) {
  games()->postScore(call("submitPoint", {allPointBoardId, point}), allPointBoardId, point);
}

void AdMobManager::loadMultiRank() {
  eng::Ref<AdMobManager> self(this);
  games()->loadPlayerCenteredScores(call("loadMultiRank", {allPointBoardId}), allPointBoardId, 1,
                                    [self](std::optional<int> rank) {
                                      if (self && rank)
                                        eng::Log(std::string(75, '=') + " rank:" + std::to_string(*rank));
                                    });
}

// ---------------------------------------------------------------------------------- achievements

void AdMobManager::achivementComplete(int index) {
  if (!connectCheck()) return;
  if (index < 0 || index >= static_cast<int>(achivementIds.size()) || achivementIds[index].empty()) {
    eng::Log("achivementComplete: no achievement " + std::to_string(index));
    return;
  }
  const std::string& id = achivementIds[index];
  if (index < 13)
    games()->reportProgress(call("achivementComplete", {index}), id, 100.0, nullptr);
  else
    games()->incrementAchievement(call("achivementComplete", {index}), id, 1, nullptr);
}

// ---------------------------------------------------------------------------------- saved game

void AdMobManager::saveGame() {
  eng::Log("SAVE DATA  LEVEL : " + std::to_string(Vars::curLevel));
  if (!connectCheck()) {
    login();
    return;
  }
  isAutoSave = false;
  commitSave("saveGame");
}

void AdMobManager::autoSaveGame() {
  if (!connectCheck()) return;
  isAutoSave = true;
  commitSave("autoSaveGame");
}

void AdMobManager::commitSave(const char* op) {
  eng::Ref<AdMobManager> self(this);
  std::string name = "SAVE_GAME";
  games()->openSavedGame(call(op, {"open", name}), name, [self, op, name](bool opened) {
    if (!self || !opened) return;
    std::vector<uint8_t> data = self->GetBytes();
    // No screenshot can be taken from game code; the save goes without a cover picture.
    self->games()->commitSavedGame(call(op, {"commit", name, self->GetString(data)}), name, "SAVE_GAME",
                                   CoverImage{}, data, [self](bool ok) {
                                     if (!self || !ok || self->isAutoSave) return;
                                     if (eng::world().app.toast) eng::world().app.toast("SAVE COMPLETE");
                                   });
  });
}

void AdMobManager::ShowSavedGamesUI() {
  if (!connectCheck()) {
    login();
    return;
  }
  games()->listSavedGames(call("ShowSavedGamesUI", {"CONTINUE GAME?", 1}), 1,
                          [](std::optional<std::vector<SavedGameInfo>> list) {
                            if (list && !list->empty()) eng::Log("saved game offered: " + list->front().name);
                          });
}

std::vector<uint8_t> AdMobManager::GetBytes() const {
  return toUtf16Le(saveRecordText());
}

std::string AdMobManager::GetString(const std::vector<uint8_t>& bytes) const {
  return fromUtf16Le(bytes);
}
