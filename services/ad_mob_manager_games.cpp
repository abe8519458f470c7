// The services hub: sign-in, leaderboards and achievements.
#include <optional>

#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "services/screens/achievement_popup.h"
#include "services/screens/achievements_screen.h"
#include "services/screens/leaderboard_screen.h"
#include "services/screens/name_dialog.h"
#include "services/screens/service_overlay.h"
#include "services/service_tap.h"
#include "state/vars.h"

using json = nlohmann::json;

// ---------------------------------------------------------------------------------- sign-in

void AdMobManager::login() {
  eng::Log("login");
  if (games()->isAuthenticated()) return;
  eng::Ref<AdMobManager> self(this);
  games()->authenticate(serviceCall("login"), [self](bool ok) {
    if (!self) return;
    tellServiceAnswer(ok ? ServiceRecord::SignedIn : ServiceRecord::SignInRefused,
                      ok ? self->games()->playerDisplayName() : "");
    if (ok)
      self->logedIn();
    else
      self->afterSignInMessage_.clear();  // the player said no: what was pressed is not done later
  });
}

void AdMobManager::loginThen(const std::string& target, const std::string& message) {
  afterSignInTarget_ = target;
  afterSignInMessage_ = message;
  afterSignInScene_ = eng::world().sceneBuildIndex();
  login();
}

void AdMobManager::carryOutAfterSignIn() {
  // Once signed in, on the screen it was pressed on, after the first sign-in's look for a saved game
  // and with no chooser on screen.
  if (afterSignInMessage_.empty()) return;
  // A press belongs to the screen it was made on: once the player has left it (or a picked game's
  // load started the title again), carrying it out would answer a click the player never made.
  if (eng::world().sceneChangePending() || eng::world().sceneBuildIndex() != afterSignInScene_) {
    eng::Log("after the sign-in: " + afterSignInMessage_ + " dropped, the screen changed");
    afterSignInMessage_.clear();
    return;
  }
  if (!connectCheck() || checkingSavedGame_ || eng::Find("SavedGamesPanel")) return;
  std::string message;
  std::swap(message, afterSignInMessage_);
  eng::GameObject* target = eng::Find(afterSignInTarget_);
  if (!target) {
    eng::Log("after the sign-in: no " + afterSignInTarget_ + " for " + message);
    return;
  }
  target->SendMessage(message, {}, eng::SendOptions::DontRequireReceiver);
}

void AdMobManager::logedIn() {
  autoLogin = 1;
  eng::prefs().SetInt("autoLogin", 1);
  isLogin = true;
  if (!isFirst) {
    isFirst = true;
    loadMultiRank();
    // In a game (a battle's QUICK MATCH signs in too) the offer waits for its end: a chooser over a
    // round that goes on under it, or a load that ends it, is not what the player asked for.
    if (inAGame())
      chooserAfterGame_ = true;
    else
      offerSavedGame();
  }
  games()->showPopupsAtTop(serviceCall("logedIn"));
}

void AdMobManager::offerSavedGame() {
  if (eng::prefs().GetInt("loadGame") > 0) return;
  eng::prefs().SetInt("loadGame", 1);
  // LOAD pressed while signed out is carried out as pressed: the chooser, empty or not.
  if (afterSignInMessage_ == "ShowSavedGamesUI") return;
  // Only a saved game worth continuing is offered; a new player goes straight to what they pressed,
  // which waits for this answer so that it never opens under a chooser.
  checkingSavedGame_ = true;
  eng::Ref<AdMobManager> self(this);
  games()->listSavedGames(serviceCall("offerSavedGame", {1}), 1,
                          [self](std::optional<std::vector<SavedGameInfo>> list) {
                            if (!self) return;
                            self->checkingSavedGame_ = false;
                            if (list && !list->empty() && !self->inAGame()) self->ShowSavedGamesUI();
                          });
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
  // A combined value beyond 32 bits is left out; the plain score still reaches the classic board.
  if (std::optional<int> combined = wholeNumber<int>(text))
    games()->postScore(serviceCall("submitScore", {leaderBoardId, *combined}), leaderBoardId, *combined);
  else
    eng::Log("submitScore: " + text +
             " does not fit the combined board; only the classic board gets the score");
  games()->postScore(serviceCall("submitScore", {allLeaderBoardId, score}), allLeaderBoardId, score);
}

void AdMobManager::submitArcadeScore(int score) {
  if (!connectCheck()) return;
  games()->postScore(serviceCall("submitArcadeScore", {arcadeLeaderBoardId, score}), arcadeLeaderBoardId,
                     score);
}

void AdMobManager::submitPoint(const std::string& /*code: accepted, not used*/, int point) {
  games()->postScore(serviceCall("submitPoint", {allPointBoardId, point}), allPointBoardId, point);
}

void AdMobManager::loadMultiRank() {
  eng::Ref<AdMobManager> self(this);
  games()->loadPlayerCenteredScores(serviceCall("loadMultiRank", {allPointBoardId}), allPointBoardId, 1,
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
  eng::Ref<AdMobManager> self(this);
  auto popUp = [self, index](bool newlyUnlocked) {
    if (self && newlyUnlocked) self->showUnlocked(index);
  };
  if (index < 13)
    games()->reportProgress(serviceCall("achivementComplete", {index}), id, 100.0, popUp);
  else
    games()->incrementAchievement(serviceCall("achivementComplete", {index}), id, 1, popUp);
}

void AdMobManager::showUnlocked(int index) {
  // The service's pop-ups show at the top once the sign-in asked for them.
  showAchievementPopup(index);
}

void AdMobManager::changeDisplayName() {
  if (!connectCheck()) {
    loginThen(gameObject->name, Msg::changeDisplayName);
    return;
  }
  const std::string was = games()->playerDisplayName();
  eng::Ref<AdMobManager> self(this);
  auto answer = [self, was](std::optional<std::string> name) {
    if (!self || !name || *name == was) return;
    const std::string wanted = *name;
    self->games()->setDisplayName(
        serviceCall("changeDisplayName", {wanted}), wanted, [wanted](const std::string& why) {
          eng::World& w = eng::world();
          if (w.app.toast)
            w.app.toast(why.empty() ? "YOUR NAME IS NOW " + wanted : "THE NAME WAS NOT CHANGED: " + why);
        });
  };
  NameDialog::open(answer, was);
}

void AdMobManager::showAchivement() {
  if (!connectCheck()) {
    loginThen(gameObject->name, Msg::showAchievement);
    return;
  }
  if (eng::Find("AchievementsPanel")) return;
  eng::GameObject* panel = openServiceScreen("AchievementsPanel", "AchievementsPanel");
  auto* screen = panel ? panel->GetComponent<AchievementsScreen>() : nullptr;
  if (!screen) return;
  std::vector<std::string> ids(achivementIds.begin() + 1, achivementIds.begin() + 25);
  eng::Ref<AchievementsScreen> ref(screen);
  games()->loadAchievements(serviceCall("showAchivement"), ids,
                            [ref](std::optional<std::vector<AchievementState>> states) {
                              if (!ref) return;
                              if (states)
                                ref->show(*states);
                              else
                                ref->showUnavailable();
                            });
}

// ---------------------------------------------------------------------------------- the boards' screens

void AdMobManager::showLeaderBoard() {
  if (connectCheck())
    loadMultiRank();
  else
    login();
}

void AdMobManager::showAllLeaderBoard() {
  openBoard("showAllLeaderBoard", allLeaderBoardId, "CLASSIC");
}

void AdMobManager::showArcadeLeaderBoard() {
  openBoard("showArcadeLeaderBoard", arcadeLeaderBoardId, "ARCADE");
}

void AdMobManager::showPointBoard() {
  openBoard("showPointBoard", allPointBoardId, "BATTLE POINTS");
}

void AdMobManager::openBoard(const char* op, const std::string& boardId, const char* boardName) {
  if (eng::GameObject* open = eng::Find("LeaderboardPanel")) eng::Destroy(open);
  eng::GameObject* panel = openServiceScreen("LeaderboardPanel", "LeaderboardPanel");
  auto* screen = panel ? panel->GetComponent<LeaderboardScreen>() : nullptr;
  if (!screen) return;
  screen->setBoard(boardId, boardName);
  eng::Ref<LeaderboardScreen> ref(screen);
  games()->loadTopScores(serviceCall(op, {boardId, 100}), boardId, 100,
                         [ref](std::optional<LeaderboardPage> page) {
                           if (!ref) return;
                           if (page)
                             ref->show(*page);
                           else
                             ref->showUnavailable();
                         });
}

const UserProfile* AdMobManager::FindUser(const std::vector<UserProfile>& users, const std::string& userid) {
  for (const UserProfile& u : users)
    if (u.id == userid) return &u;
  return nullptr;
}
