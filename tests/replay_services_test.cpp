// Classic games in which the outside services decided something, recorded and played back: a rewarded
// video watched in the shop for FREE +30 after the game ended, or a star pack bought there (with the
// scripted stand-ins, whose answers the replay gives, and with the desktop's own house adverts and
// sandbox store, which answer in the world), ends in the same stars; a sign-in during play reaches the
// replay's hub at the recorded frame, whether the service answered the hub's own request or the player signed
// in elsewhere.
#include <gtest/gtest.h>

#include "services/service_backends.h"
#include "tests/support/replay_games.h"

namespace {

using json = nlohmann::json;

enum class Set { Scripted, Desktop };
// What the player does in the shop, opened by CONTINUE with too few stars at the game's end.
enum class Shop { None, Video, Pack };

struct Plan {
  Set set = Set::Scripted;
  Shop shop = Shop::None;
  int signInAt = -1;       // the service signs the player in at this frame of play (none: -1)
  bool autoLogin = false;  // the hub asked for the sign-in at its start, on the title
};

struct Game {
  std::optional<replay::Replay> replay;
  json state;
  int signedInAt = -1;  // frame of the scene at which the hub first counted the player signed in
  int starsAfterShop = -1;
};

// The enabled button under the object named `panel` whose click sends `message`.
eng::TouchArea* areaUnder(eng::World& w, const char* panel, const std::string& message) {
  eng::GameObject* p = w.Find(panel);
  if (!p) return nullptr;
  auto under = [p](const eng::GameObject* o) {
    for (; o; o = o->parent())
      if (o == p) return true;
    return false;
  };
  for (eng::TouchArea* a : w.FindObjectsOfType<eng::TouchArea>())
    for (auto& b : a->onClick)
      if (b.message == message && a->isEnabled && under(a->gameObject)) return a;
  return nullptr;
}

void useSet(Set s) {
  if (s == Set::Desktop)
    setServiceBackendsFactory(
        [] { return desktopServiceBackends(std::make_unique<ScriptedGames>(), ServiceConfig{}); });
  else
    setServiceBackendsFactory(nullptr);
}

Game play(const Plan& plan) {
  Game out;
  useSet(plan.set);
  platform::WorldOptions o;
  o.seed = 4242;
  o.recordEvents = true;
  auto w = support::freshWorld(o);
  Levels::resetForNewWorld();
  w->app.localeCountry = [] { return std::string("US"); };
  w->prefs->SetInt("loadGame", 1);
  w->prefs->SetInt("autoLogin", plan.autoLogin ? 1 : 0);
  replay::RecorderOptions ro;
  ro.writeFiles = false;
  ro.written = [&](const replay::Replay& r) {
    // The video's screen sends the app to the background, which writes the game so far; the game's own
    // end writes it again, whole.
    if (out.replay && out.replay->result != "left") return;
    out.replay = r;
    out.state = replay::finalState(*w, r.mode);
  };
  auto rec = std::make_unique<replay::Recorder>(*w, "", ro);
  w->loadSceneNow("Title");
  for (int i = 0; i < 40; ++i) w->step();
  AdMobManager* hub = AdMobManager::Instance();
  auto* games = dynamic_cast<ScriptedGames*>(hub->games());
  auto* ads = dynamic_cast<ScriptedAds*>(hub->ads());
  auto* store = dynamic_cast<ScriptedStore*>(hub->store());
  if (ads) {
    EXPECT_EQ(ads->answerReward("loaded"), "");
  }
  w->LoadScene("Main2");
  w->step();
  w->step();
  uint64_t signedInAt = 0;
  PlayCore* c = replay::modeController(*w);
  EXPECT_NE(c, nullptr);

  replaytest::Tap tap;
  auto press = [&](eng::TouchArea* a) {
    if (!a || tap.upIn >= 0) return false;
    auto px = replaytest::screenPointOf(*w, a);
    if (!px) return false;
    w->input.touchEvent(3, eng::TouchPhase::Began, *px);
    tap = {*px, 2};
    return true;
  };
  auto key = [&](eng::Key k) {
    w->input.keyEvent(k, true);
    w->input.keyEvent(k, false);
  };
  bool asked = false, shown = false;
  int shownAt = -1, paidAt = -1;
  for (int f = 0; c && f < 20000 && !(out.replay && out.replay->result != "left"); ++f) {
    if (tap.upIn == 0) w->input.touchEvent(3, eng::TouchPhase::Ended, tap.at);
    if (tap.upIn >= 0) --tap.upIn;
    if (f == plan.signInAt && games) {
      EXPECT_EQ(games->answerSignIn(true, "Alice"), "");
    }
    const bool paid = paidAt >= 0;
    if (!c->gameEnd && !c->isContinued && f % 3 == 0) {
      key(eng::Key::Down);  // the pieces go straight down, so the well fills fast
    } else if (c->isContinued && !c->isShop && (plan.shop == Shop::None || paid)) {
      if (f % 20 == 0) key(eng::Key::Escape);  // no continue
    } else if (c->isContinued && !c->isShop && !asked) {
      asked = press(replaytest::buttonFor(*w, "continueOk"));  // too few stars: the shop opens
    } else if (c->isShop && !shown) {
      shown = press(areaUnder(*w, "shop", plan.shop == Shop::Video ? "buyBtn_ad" : "buyBtn_1"));
      if (shown) shownAt = f;
    } else if (shown && !paid) {
      // The scripted services answer when told; the desktop's own are answered in the world.
      if (plan.shop == Shop::Video && ads) {
        if (f == shownAt + 10) {
          EXPECT_EQ(ads->answerReward("rewarded"), "");
        }
        if (f == shownAt + 20) {
          EXPECT_EQ(ads->answerReward("closed"), "");
        }
      } else if (plan.shop == Shop::Video) {
        if (f > shownAt + 15 * 60 + 10) press(areaUnder(*w, "Panel_RewardAd", "close"));
      } else if (store) {
        if (f == shownAt + 10) {
          EXPECT_EQ(store->answerPurchase(true), "");
        }
      } else {
        press(areaUnder(*w, "SandboxPurchase", "confirm"));
      }
      if (Vars::starCount > 0) paidAt = f;
    } else if (paid && c->isShop && f > paidAt + 30 && f % 20 == 0) {
      out.starsAfterShop = Vars::starCount;
      key(eng::Key::Escape);  // out of the shop (once its thanks have gone), back to the offer
    }
    w->step();
    if (!signedInAt && hub->isLogin) signedInAt = w->frameCount();
    if ((f & 255) == 0) w->takeEvents();
  }
  // Counted as the replay counts: frames since the scene loaded.
  if (signedInAt && out.replay) out.signedInAt = static_cast<int>(signedInAt - out.replay->frame0);
  rec.reset();
  w.reset();
  eng::setWorld(nullptr);
  setServiceBackendsFactory(nullptr);
  return out;
}

struct Played {
  json state;
  int signedInAt = -1;
};

Played playBack(const replay::Replay& r) {
  Played out;
  setServiceBackendsFactory(replay::playbackServices(r));
  platform::WorldOptions o;
  auto w = support::freshWorld(o);
  Levels::resetForNewWorld();
  {
    replay::Playback p(*w, r);
    EXPECT_TRUE(p.ok()) << p.why();
    while (p.ok() && !p.done()) {
      p.step();
      AdMobManager* hub = AdMobManager::_instance.get();
      if (out.signedInAt < 0 && hub && hub->isLogin) out.signedInAt = static_cast<int>(p.frame());
    }
    if (p.ok()) out.state = p.result();
  }
  w.reset();
  eng::setWorld(nullptr);
  setServiceBackendsFactory(nullptr);
  return out;
}

// What the recorded game came to, checked against its replay's.
void expectSameEnd(const Game& g, const Played& p) {
  ASSERT_TRUE(p.state.is_object());
  EXPECT_TRUE(p.state.value("matches", false));
  json played = p.state;
  played.erase("matches");
  played.erase("frames");
  EXPECT_EQ(played["prefs"].value("star", 0), g.state["prefs"].value("star", 0));
  EXPECT_EQ(played["counters"], g.state["counters"]);
  EXPECT_EQ(played.dump(), g.state.dump());
}

TEST(ReplayServices, StarsFromTheShopPlayBackToTheSameStars) {
  struct Case {
    const char* what;
    Set set;
    Shop shop;
    int stars;
  } cases[] = {
      {"FREE +30, the scripted video", Set::Scripted, Shop::Video, 30},
      {"FREE +30, the house video watched to its end", Set::Desktop, Shop::Video, 30},
      {"a pack from the scripted store", Set::Scripted, Shop::Pack, 100},
      {"a pack from the sandbox store", Set::Desktop, Shop::Pack, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plan plan;
    plan.set = c.set;
    plan.shop = c.shop;
    Game g = play(plan);
    ASSERT_TRUE(g.replay);
    EXPECT_EQ(g.replay->result, "over");
    EXPECT_EQ(g.starsAfterShop, c.stars) << "the shop paid in the recorded game";
    EXPECT_EQ(g.state["prefs"].value("star", 0), c.stars);
    EXPECT_EQ(g.replay->services.ads, c.set == Set::Scripted ? "scripted" : "house");
    EXPECT_EQ(g.replay->services.store, c.set == Set::Scripted ? "scripted" : "sandbox");
    EXPECT_TRUE(g.replay->services.rewardLoaded) << "the video was ready when the game began";
    // Through the file's bytes, as a replay is kept.
    std::string why;
    auto back = replay::decode(replay::encode(*g.replay), why);
    ASSERT_TRUE(back) << why;
    expectSameEnd(g, playBack(*back));
    // Without the services it had (a file that does not say), the shop pays nothing.
    back->services = replay::ServicesUsed{};
    Played blind = playBack(*back);
    EXPECT_EQ(blind.state["prefs"].value("star", 0), 0);
  }
}

TEST(ReplayServices, ASignInDuringPlayReachesTheReplayAtTheRecordedFrame) {
  struct Case {
    const char* what;
    Set set;
    bool autoLogin;
  } cases[] = {
      {"signed in elsewhere, seen by the hub's look", Set::Scripted, false},
      {"the answer to the hub's own request", Set::Scripted, true},
      {"beside the house adverts", Set::Desktop, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plan plan;
    plan.set = c.set;
    plan.autoLogin = c.autoLogin;
    plan.signInAt = 90;
    Game g = play(plan);
    ASSERT_TRUE(g.replay);
    ASSERT_GT(g.signedInAt, 90);
    EXPECT_FALSE(g.replay->signedIn) << "signed out when the game began";
    std::string why;
    auto back = replay::decode(replay::encode(*g.replay), why);
    ASSERT_TRUE(back) << why;
    Played p = playBack(*back);
    EXPECT_EQ(p.signedInAt, g.signedInAt);
    expectSameEnd(g, p);
  }
}

}  // namespace
