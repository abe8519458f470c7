// The title and more-games scenes on their real scene files, in a fresh world: the wiring of every
// button, and the full-screen advert that owns the back key (no scene of the game makes one, so the
// harness cannot). The rest is covered by tests/scenarios/title_* and more_*.
#include <gtest/gtest.h>

#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/service_backends.h"
#include "state/vars.h"
#include "tests/support/fresh_world.h"
#include "ui/title_manager.h"
#include "ui/toast.h"

namespace {

using json = nlohmann::json;

struct Front : ::testing::Test {
  std::unique_ptr<eng::World> w;

  // With recordEvents the scripted services answer; without, the stand-ins of a build with none.
  void load(const std::string& scene, bool scripted = true) {
    platform::WorldOptions o;
    o.recordEvents = scripted;
    w = support::freshWorld(o);
    ASSERT_TRUE(w->loadSceneNow(scene));
    w->step();
    w->takeEvents();
  }
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
  TitleManager& title() { return *w->Find("TitleManager")->GetComponent<TitleManager>(); }
  void backKey() {
    w->input.keyEvent(eng::Key::Escape, true);
    w->step();
    w->input.keyEvent(eng::Key::Escape, false);
    w->step();
  }
};

void collectAreas(eng::GameObject* o, std::vector<eng::TouchArea*>& out) {
  if (auto* a = o->GetComponent<eng::TouchArea>()) out.push_back(a);
  for (auto& c : o->children()) collectAreas(c.get(), out);
}

// A binding whose target lacks the message would leave a button dead without any sign.
TEST_F(Front, EveryButtonReachesAHandler) {
  for (const char* scene : {"Title", "More"}) {
    load(scene);
    std::vector<eng::TouchArea*> areas;
    for (auto& r : w->roots()) collectAreas(r.get(), areas);
    int bindings = 0;
    for (eng::TouchArea* a : areas)
      for (auto* list : {&a->onPress, &a->onRelease, &a->onClick})
        for (const eng::Binding& b : *list) {
          ++bindings;
          ASSERT_TRUE(b.target) << scene << ": " << a->gameObject->path() << " has no target";
          bool found = false;
          for (auto& c : b.target->components()) found = found || c->typeInfo().message(b.message);
          EXPECT_TRUE(found) << scene << ": " << a->gameObject->path() << " sends " << b.message << " to "
                             << b.target->path() << ", which has no such message";
        }
    EXPECT_GT(bindings, 10) << scene;
  }
}

TEST_F(Front, FullScreenAdvertOwnsTheBackKey) {
  load("Title");
  eng::GameObject* ad = w->CreateObject("Panel_FullAd", w->Find("UI Root"));
  backKey();
  EXPECT_FALSE(title().isExit);
  w->Destroy(ad);
  w->step();
  backKey();
  EXPECT_TRUE(title().isExit);
}

// Confirming the exit ends the game where there is no task to send to the back (the desktop), and
// sends it to the back where there is (the phone); both then load the first scene for coming back.
TEST_F(Front, LeavingEndsTheGameOrSendsItToTheBack) {
  for (bool phone : {false, true}) {
    load("Title");
    int sentBack = 0;
    if (phone) w->app.moveTaskToBack = [&] { ++sentBack; };
    title().yesClick();
    for (int i = 0; i < 18 + 6 + 1; ++i) w->step();  // 0.3 s, then 0.1 s
    EXPECT_EQ(w->quitRequested(), !phone) << phone;
    EXPECT_EQ(sentBack, phone ? 1 : 0);
    EXPECT_EQ(w->sceneName(), "More");
  }
}

// A mode whose scene is not in this build (not in the build list, or its file not there) and a
// service this build has none of say "coming soon" instead of doing nothing; the title stays.
TEST_F(Front, ButtonsOfWhatIsNotBuiltYetSayComingSoon) {
  setServiceBackendsFactory(unavailableServiceBackends);
  load("Title", false);
  setServiceBackendsFactory({});
  auto saysSoon = [&](const char* what) {
    EXPECT_EQ(Toast::instance()->text, kComingSoon) << what;
    EXPECT_EQ(w->sceneName(), "Title") << what;
    Toast::instance()->hide();
  };
  w->setBuildScenes({"More", "Title", "Main2", "NotThere"});
  title().levelClick();  // StageSelect is left out of the build now
  for (int i = 0; i < 20; ++i) w->step();
  saysSoon("a scene not in the build list");
  w->LoadScene("NotThere");
  w->step();
  saysSoon("a listed scene without its file");
  for (auto [what, press] : std::initializer_list<std::pair<const char*, void (TitleManager::*)()>>{
           {"battle", &TitleManager::battleClick},
           {"leaderboards", &TitleManager::selectLeaderBoard},
           {"achievements", &TitleManager::achivementClick},
           {"save", &TitleManager::CreateNewSnapshot},
           {"load", &TitleManager::ShowSavedGamesUI}}) {
    (title().*press)();
    saysSoon(what);
  }
  // The shop's packs, with no store.
  title().openShop();
  w->step();
  w->Find("shop")->SendMessage("buyBtn_1");
  saysSoon("a star pack");
  EXPECT_FALSE(Vars::isIAP);
}

}  // namespace
