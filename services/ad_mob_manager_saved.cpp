// The services hub: the cloud saved game, its cover picture, the chooser and the load.
#include "engine/log.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "services/saved_game_load.h"
#include "services/saved_game_record.h"
#include "services/screens/saved_game_chooser.h"
#include "services/screens/service_overlay.h"
#include "state/vars.h"

using json = nlohmann::json;

namespace {

const char* kSaveName = "SAVE_GAME";
const char* kChooserTitle = "CONTINUE GAME?";

void toast(const char* text) {
  if (eng::world().app.toast) eng::world().app.toast(text);
}

}  // namespace

CoverImage AdMobManager::coverPicture() {
  // A strip across the upper part of the screen: W wide and W/3 + W/10 high, centred at three
  // quarters of the height from the bottom.
  const eng::World& w = eng::world();
  const int W = w.screenWidth, H = w.screenHeight;
  CoverImage c;
  const int h = W / 3 + W / 10;
  const int y = H / 2 + H / 4 - h / 2;
  if (!w.app.readPixels || W <= 0 || h <= 0) return c;
  if (!w.app.readPixels(0, y, W, h, c.rgb)) {
    eng::Log("saveGame: no cover picture could be taken");
    c.rgb.clear();
    return c;
  }
  c.width = W;
  c.height = h;
  return c;
}

void AdMobManager::saveGame() {
  eng::Log("SAVE DATA  LEVEL : " + std::to_string(Vars::curLevel));
  if (!connectCheck()) {
    loginThen(gameObject->name, Msg::saveGame);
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
  std::string name = kSaveName;
  games()->openSavedGame(serviceCall(op, {"open", name}), name, [self, op, name](bool opened) {
    if (!self || !opened) return;
    std::vector<uint8_t> data = self->GetBytes();
    CoverImage cover = self->coverPicture();
    json args = {"commit", name, self->GetString(data), {cover.width, cover.height}};
    self->games()->commitSavedGame(serviceCall(op, args), name, kSaveName, cover, data, [self](bool ok) {
      if (!self || !ok || self->isAutoSave) return;
      toast("SAVE COMPLETE");
    });
  });
}

void AdMobManager::ShowSavedGamesUI() {
  if (!connectCheck()) {
    loginThen(gameObject->name, Msg::showSavedGames);
    return;
  }
  // One chooser at a time (the first sign-in and the LOAD button may both ask).
  if (eng::Find("SavedGamesPanel")) return;
  eng::GameObject* panel = openServiceScreen("SavedGamesPanel", "SavedGamesPanel");
  auto* chooser = panel ? panel->GetComponent<SavedGameChooser>() : nullptr;
  if (!chooser) return;
  eng::Ref<AdMobManager> self(this);
  eng::Ref<SavedGameChooser> screen(chooser);
  chooser->setTitle(kChooserTitle);
  chooser->onPick = [self, screen](const std::string& picked) {
    if (self) self->askBeforeLoad(picked, screen);
  };
  games()->listSavedGames(serviceCall("ShowSavedGamesUI", {kChooserTitle, 1}), 1,
                          [self, screen](std::optional<std::vector<SavedGameInfo>> list) {
                            if (!screen || !self) return;  // closed before the answer came
                            if (!list) {
                              eng::Log("ShowSavedGamesUI: the saved games could not be listed");
                              screen->showUnavailable();
                              return;
                            }
                            screen->show(*list);
                            // What it holds is shown beside it, read before any question is asked.
                            if (!list->empty())
                              self->readSaved(list->front().name, [screen](std::optional<std::string> text) {
                                if (screen && text) screen->showContents(savedRecordSummary(*text));
                              });
                          });
}

void AdMobManager::readSaved(const std::string& name, std::function<void(std::optional<std::string>)> done) {
  eng::Ref<AdMobManager> self(this);
  games()->openSavedGame(
      serviceCall("ShowSavedGamesUI", {"open", name}), name, [self, name, done](bool opened) {
        if (!self) return;
        if (!opened) {
          done(std::nullopt);
          return;
        }
        eng::Log("saved game opened: " + name);
        self->games()->readSavedGame(
            serviceCall("ShowSavedGamesUI", {"read", name}), name,
            [self, done](std::optional<std::vector<uint8_t>> data) {
              if (!self) return;
              done(data ? std::optional<std::string>(self->GetString(*data)) : std::nullopt);
            });
      });
}

void AdMobManager::askBeforeLoad(const std::string& name, eng::Ref<SavedGameChooser> screen) {
  // The load starts the title again with other progress; what was pressed before is not carried over.
  afterSignInMessage_.clear();
  eng::Ref<AdMobManager> self(this);
  readSaved(name, [self, screen](std::optional<std::string> text) {
    if (!self || !screen) return;
    if (!text) {
      screen->showUnavailable();
      return;
    }
    screen->onConfirm = [self, record = *text] {
      if (!self) return;
      self->loadData = record;
      self->setLoadData();
    };
    screen->ask(savedRecordSummary(*text), deviceSummary());
  });
}

void AdMobManager::setLoadData() {
  eng::Log("loadData:" + loadData);
  SavedRecordLoad r = applySavedRecord(loadData);
  if (!r.complete) {
    // A record from a newer game or a damaged one: what came before the bad key stays applied, the
    // scene stays, and the player is told the load did not finish.
    if (r.stoppedAt.empty())
      eng::Log("loadData: nothing applied: " + r.why);
    else
      eng::Log("loadData: stopped at \"" + r.stoppedAt + "\": " + r.why +
               "; the keys before it were applied");
    toast("LOAD FAILED");
    return;
  }
  toast("LOAD COMPLETE");
  Vars::loadVars();
  eng::world().LoadScene("Title");
}

std::vector<uint8_t> AdMobManager::GetBytes() const {
  return toUtf16Le(saveRecordText());
}

std::string AdMobManager::GetString(const std::vector<uint8_t>& bytes) const {
  return fromUtf16Le(bytes);
}
