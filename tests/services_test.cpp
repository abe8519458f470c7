// The services hub against its scripted and unavailable stand-ins: what it asks of the outside, and
// how it answers the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "audio/audio_manager.h"
#include "engine/type_builder.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/saved_game_record.h"
#include "services/scripted_services.h"
#include "services/service_config.h"
#include "state/vars.h"

namespace {

using eng::GameObject;
using json = nlohmann::json;

// Stands in for the controllers and screens the hub talks to; remembers every message it hears.
class Ear : public eng::ComponentT<Ear> {
 public:
  // The table is a function-local static, so it is built on the first call and the returned
  // reference stays valid afterwards. Each handler is registered under the exact spelling the
  // expectations look for in heard, odd spellings included; renaming one means changing both.
  static const eng::TypeInfo& Type() {
    static const eng::TypeInfo t = eng::TypeBuilder<Ear>("Ear")
                                       .message("APP_PAUSE", &Ear::APP_PAUSE)
                                       .message("nextStage", &Ear::nextStage)
                                       .message("adWatchComplete", &Ear::adWatchComplete)
                                       .message("enableAdBtn", &Ear::enableAdBtn)
                                       .message("puchaseComplete", &Ear::puchaseComplete)
                                       .message("puchaseFailed", &Ear::puchaseFailed);
    return t;
  }
  std::vector<std::string> heard;
  void APP_PAUSE() { heard.push_back("APP_PAUSE"); }
  void nextStage() { heard.push_back("nextStage"); }
  void adWatchComplete() { heard.push_back("adWatchComplete"); }
  void enableAdBtn() { heard.push_back("enableAdBtn"); }
  void puchaseComplete() { heard.push_back("puchaseComplete"); }
  void puchaseFailed() { heard.push_back("puchaseFailed"); }
  // Ear acts only when a message reaches it, so it asks for no per-frame update.
  bool wantsUpdate() const override { return false; }
};

// The scripted games service, also telling apart an unlock from an increment.
class GamesSpy : public ScriptedGames {
 public:
  // Both overrides append to this one list, as "unlock id percent" or "increment id steps", so a
  // test can tell which route was taken. It keeps growing until a test clears it.
  std::vector<std::string> progress;
  void reportProgress(const ServiceCall& c, const std::string& id, double percent,
                      std::function<void(bool)> done) override {
    // The base class does the scripted work and takes over done; after the move the callback must
    // not be used here.
    ScriptedGames::reportProgress(c, id, percent, std::move(done));
    // The cast drops the fraction, so 100.0 is written "100"; std::to_string on the double itself
    // would give "100.000000".
    progress.push_back("unlock " + id + " " + std::to_string(static_cast<int>(percent)));
  }
  void incrementAchievement(const ServiceCall& c, const std::string& id, int steps,
                            std::function<void(bool)> done) override {
    ScriptedGames::incrementAchievement(c, id, steps, std::move(done));
    progress.push_back("increment " + id + " " + std::to_string(steps));
  }
};

// The fixture owns only the world. hub and spy are borrowed: spy points into the games backend
// handed over by the factory, and both are set afresh by SetUp, so a pointer copied from them must
// not be kept across a rebuild.
struct Hub : ::testing::Test {
  std::unique_ptr<eng::World> w;
  AdMobManager* hub = nullptr;
  GamesSpy* spy = nullptr;
  std::vector<std::string> toasts;

  // The order matters: static state is reset before a new world exists, and the backends factory
  // is in place before the world and the hub are made, so whichever of them asks for the backends
  // gets the scripted set and fills in spy.
  void SetUp() override {
    Vars::resetToStart();
    AudioManager::resetForNewWorld();
    AdMobManager::resetForNewWorld();
    setServiceBackendsFactory([this] {
      ServiceBackends b = scriptedServiceBackends();
      // The raw pointer is taken before the move, because g is null once b.games owns the object.
      auto g = std::make_unique<GamesSpy>();
      spy = g.get();
      b.games = std::move(g);
      return b;
    });
    platform::WorldOptions o;
    // calls() and logs() read this record, so without it the fixture would have nothing to
    // compare.
    o.recordEvents = true;
    w = platform::makeGameWorld(o);
    // A fixed country keeps the results independent of the machine's locale; "US" is what makes
    // the country code come out as "en" after Init.
    w->app.localeCountry = [] { return std::string("US"); };
    w->app.toast = [this](const std::string& t) { toasts.push_back(t); };
    hub = AdMobManager::Instance();
  }
  // The factory goes first because its lambda captures this fixture. Some tests call TearDown and
  // SetUp by hand to get a fresh hub for each case; the framework's own TearDown then clears up
  // the last pair.
  void TearDown() override {
    setServiceBackendsFactory(nullptr);
    w.reset();
    eng::setWorld(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
  Ear* ear(const char* name) { return w->CreateObject(name)->AddComponent<Ear>(); }
  // Both casts hold only while the hub uses the scripted backends from SetUp; with a backend of
  // another type the cast gives null and there is nothing to dereference.
  ScriptedAds& ads() { return *dynamic_cast<ScriptedAds*>(hub->ads()); }
  ScriptedStore& store() { return *dynamic_cast<ScriptedStore*>(hub->store()); }
  // The service calls since the last look, as [op, args].
  std::vector<json> calls() {
    std::vector<json> out;
    // takeEvents empties the record, and logs() draws on the same one. Whichever helper runs first
    // discards what the other would have found, so a bare call to either also serves to drop
    // earlier events.
    for (auto& e : w->takeEvents())
      if (e.contains("service")) out.push_back({e["service"], e["args"]});
    return out;
  }
  std::vector<std::string> logs() {
    std::vector<std::string> out;
    for (auto& e : w->takeEvents())
      if (e.contains("log")) out.push_back(e["log"]);
    return out;
  }
  // The scripted answers return an empty string when accepted and a reason otherwise. One frame
  // then lets the hub notice the sign-in, and the events it caused are dropped. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void signIn() {
    ASSERT_EQ(spy->answerSignIn(true), "");
    frames(1);
    ASSERT_TRUE(hub->isLogin);
    w->takeEvents();
  }
};

TEST_F(Hub, InitRunsOnceInItsOrder) {
  struct Case {
    int autoLogin;
    bool signsIn;
  } cases[] = {{0, false}, {1, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.autoLogin);
    // Init does its work once per hub, so each case needs a new one; the preference must then be
    // set before Init, which reads it.
    TearDown();
    SetUp();
    w->prefs->SetInt("autoLogin", c.autoLogin);
    w->takeEvents();
    hub->Init();
    hub->Init();
    // One list stands for both Init calls, so anything done again by the second would show up as
    // an extra entry. Calls without arguments are spelled json::array(), as empty braces do not
    // make an empty array in this library.
    std::vector<json> want = {
        {"Init", {"createBanner", "banner", "quarrow-house-banner"}},
        {"Init", {"createBanner", "banner2", "quarrow-house-banner"}},
        {"Init", {"loadBanner", "banner"}},
        {"Init", {"loadBanner", "banner2"}},
        {"Init", {"setBanners", true, false}},
        {"Init", {"createInterstitial", "quarrow-house-interstitial"}},
        {"requestInterstitialAd", json::array()},
        {"RequestRewardAd", {"quarrow-house-reward"}},
        {"Init", {"configure"}},
    };
    // The automatic sign-in falls between configuring the games service and setting up billing, so
    // it has to be added before the last entry.
    if (c.signsIn) want.push_back({"login", json::array()});
    want.push_back({"setBilling", {"gold_100", "gold_200", "gold_500"}});
    EXPECT_EQ(calls(), want);
    EXPECT_EQ(hub->autoLogin, c.autoLogin);
    EXPECT_EQ(hub->countryCode, "en");
    EXPECT_TRUE(hub->IsInitialized());
    // This is the visible result of the setBanners call with true and false: the first banner
    // shows and the second waits hidden.
    EXPECT_EQ(ads().bannerVisible, (std::map<int, bool>{{hub->banner, true}, {hub->banner2, false}}));
  }
}

TEST_F(Hub, CountryCodeFromTheLocale) {
  // Letter case does not matter and the result is lower case: "KR" gives "kr" and "jp" stays "jp".
  // Other countries, and an empty answer, fall back to "en".
  struct Case {
    const char* country;
    const char* code;
  } cases[] = {{"KR", "kr"}, {"jp", "jp"}, {"BR", "en"}, {"", "en"}};
  for (auto& c : cases) {
    std::string country = c.country;
    w->app.localeCountry = [country] { return country; };
    hub->getCountryCode();
    EXPECT_EQ(hub->countryCode, c.code) << c.country;
  }
  // A locale that cannot be asked leaves the code as it was.
  hub->countryCode.clear();
  // The code was cleared just before, so an empty result proves it was left alone; a fallback to
  // "en" would show. The throwing locale below checks the same, and also that the exception does
  // not leave the hub.
  w->app.localeCountry = nullptr;
  hub->getCountryCode();
  EXPECT_EQ(hub->countryCode, "");
  w->app.localeCountry = []() -> std::string { throw std::runtime_error("no locale service"); };
  hub->getCountryCode();
  EXPECT_EQ(hub->countryCode, "");
}

TEST_F(Hub, TheArcadeAlwaysHearsNextStage) {
  Ear* arcade = ear("AcadeManager");
  hub->Init();
  calls();
  // The steps run on one hub and build on each other. While the first load is unanswered the hub
  // asks for no second one; after "failed" it asks again; only "loaded" puts an advert on screen
  // and holds nextStage back.
  struct Step {
    const char* advert;  // the interstitial's last news before the ask
    std::vector<json> asks;
    bool nextStageAtOnce;
  } steps[] = {
      {"", {{"bannerShow_1", json::array()}}, true},  // nothing heard yet: not ready
      {"failed",
       {{"requestInterstitialAd", json::array()}, {"bannerShow_1", json::array()}},
       true},  // the attempt is over, but nothing to show
      {"loaded", {{"ShowInterstitialAd", json::array()}, {"bannerHide", json::array()}}, false},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.advert);
    if (*s.advert) {
      ASSERT_EQ(ads().answerInterstitial(s.advert), "");
    }
    arcade->heard.clear();
    // Any value but zero would do: it lets the check after the loop see that showing the advert
    // reset the count.
    Vars::playTime = 3;
    hub->ShowInterstitialAd();
    EXPECT_EQ(calls(), s.asks);
    EXPECT_EQ(arcade->heard,
              s.nextStageAtOnce ? std::vector<std::string>{"nextStage"} : std::vector<std::string>{});
  }
  // The advert that shows: the play count restarts, and closing it brings the arcade on.
  EXPECT_EQ(Vars::playTime, 0);
  // The flag says that a load attempt has ended, not that an advert arrived: the desktop test
  // finds it true with adverts switched off. Showing an advert clears it.
  EXPECT_FALSE(hub->IsInterstisialsAdReady);
  ASSERT_EQ(ads().answerInterstitial("closed"), "");
  EXPECT_EQ(calls(),
            (std::vector<json>{{"bannerShow", json::array()}, {"requestInterstitialAd", json::array()}}));
  EXPECT_EQ(arcade->heard, std::vector<std::string>{"nextStage"});
}

TEST_F(Hub, ScoresGoOutOnlyWhenSignedIn) {
  // The combined board gets score × 1000 + level, with the level capped at 120: 1234 at level 7
  // posts 1234007, and 5 at level 130 posts 5120. The largest case, 2147483 × 1000 + 120 =
  // 2147483120, still fits below 2147483647, while 2147484 × 1000 does not.
  struct Case {
    int level;
    int score;
    std::vector<json> posts;
    int levelAfter;
  } cases[] = {
      {7,
       1234,
       {{"submitScore", {"leaderboard_top__30", 1234007}},
        {"submitScore", {"leaderboard_classic_rank", 1234}}},
       7},
      {45,
       1234,
       {{"submitScore", {"leaderboard_top__30", 1234045}},
        {"submitScore", {"leaderboard_classic_rank", 1234}}},
       45},
      {130,
       5,
       {{"submitScore", {"leaderboard_top__30", 5120}}, {"submitScore", {"leaderboard_classic_rank", 5}}},
       120},
      // Score × 1000 does not fit 32 bits: only the combined board misses it.
      {0, 2147484, {{"submitScore", {"leaderboard_classic_rank", 2147484}}}, 0},
      {120,
       2147483,
       {{"submitScore", {"leaderboard_top__30", 2147483120}},
        {"submitScore", {"leaderboard_classic_rank", 2147483}}},
       120},
  };
  hub->Init();
  calls();
  hub->submitScore(1, 100);  // signed out: nothing, and no sign-in started
  hub->achivementComplete(12);
  hub->submitArcadeScore(100);
  EXPECT_EQ(calls(), std::vector<json>{});
  signIn();
  for (auto& c : cases) {
    SCOPED_TRACE(c.level);
    Vars::level = c.level;
    // With the key removed first, finding it afterwards proves that this post wrote it. Only a
    // level that had to be cut down is stored; exactly 120 is not.
    w->prefs->DeleteKey("level");
    hub->submitScore(1, c.score);
    EXPECT_EQ(calls(), c.posts);
    EXPECT_EQ(Vars::level, c.levelAfter);
    EXPECT_EQ(w->prefs->HasKey("level"), c.level > 120);
  }
}

TEST_F(Hub, AchievementsUnlockBelowThirteenAndStepAbove) {
  // The cases take both ends of each range: 1 to 12 unlock at 100 percent, 13 to 24 add one step,
  // and the indexes just outside report nothing.
  struct Case {
    int index;
    const char* progress;  // nullptr: nothing is reported
  } cases[] = {
      {1, "unlock achievement_score_1000 100"},
      {12, "unlock achievement_line4x10 100"},
      {13, "increment achievement_line1x30 1"},
      {24, "increment achievement_line4x300 1"},
      {0, nullptr},
      {25, nullptr},
      {26, nullptr},
      {-1, nullptr},
  };
  hub->Init();
  signIn();
  for (auto& c : cases) {
    SCOPED_TRACE(c.index);
    spy->progress.clear();
    hub->achivementComplete(c.index);
    if (c.progress) {
      EXPECT_EQ(spy->progress, std::vector<std::string>{c.progress});
      // The recorded call looks the same for an unlock and an increment, which is why the spy's
      // own list is checked as well.
      EXPECT_EQ(calls(), (std::vector<json>{{"achivementComplete", {c.index}}}));
    } else {
      EXPECT_TRUE(spy->progress.empty());
      EXPECT_EQ(calls(), std::vector<json>{});
    }
  }
}

TEST_F(Hub, SignInIsFollowedEveryFrame) {
  hub->Init();
  frames(1);
  EXPECT_FALSE(hub->isLogin);
  // A refusal needs a sign-in under way, and with autoLogin unset Init started none. An acceptance
  // is taken even so, which is how signIn() works straight after Init.
  EXPECT_EQ(spy->answerSignIn(false), "no sign-in is under way");

  // The first sign-in on the device offers the saved game once.
  signIn();
  // The success is kept in the preferences too, so a later Init signs in by itself; signing out
  // sets the stored value back to 0.
  EXPECT_EQ(hub->autoLogin, 1);
  EXPECT_EQ(w->prefs->GetInt("autoLogin"), 1);
  EXPECT_EQ(w->prefs->GetInt("loadGame"), 1);
  EXPECT_TRUE(hub->isFirst);

  // Signing out in the service's own screens is noticed on the next frame.
  spy->signOut();
  frames(1);
  EXPECT_FALSE(hub->isLogin);
  EXPECT_EQ(w->prefs->GetInt("autoLogin"), 0);

  // A sign-in asked by the game and refused changes nothing; accepted, it signs in at once.
  hub->login();
  EXPECT_EQ(calls(), (std::vector<json>{{"login", json::array()}}));
  EXPECT_EQ(spy->answerSignIn(false), "");
  EXPECT_FALSE(hub->isLogin);
  hub->login();
  // No frame runs before the next check: the answer to a sign-in the game asked for reaches the
  // hub directly, unlike the first one above, which was noticed by a frame.
  EXPECT_EQ(spy->answerSignIn(true), "");
  EXPECT_TRUE(hub->isLogin);
  // Not the first sign-in of the run: no second chooser, only the pop-up placement.
  auto after = calls();
  EXPECT_EQ(after.back(), (json{"logedIn", json::array()}));
  for (auto& c : after) EXPECT_NE(c[0], "ShowSavedGamesUI");
}

TEST_F(Hub, FirstSignInLooksForASavedGameOnlyOnAFreshDevice) {
  struct Case {
    int loadGame;
    bool chooser;
  } cases[] = {{0, true}, {1, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.loadGame);
    TearDown();
    SetUp();
    w->prefs->SetInt("loadGame", c.loadGame);
    hub->Init();
    calls();
    ASSERT_EQ(spy->answerSignIn(true), "");
    frames(1);
    // The order is part of the check: the rank board is loaded first, then the offer if one is
    // due, and the pop-up placement comes last.
    std::vector<json> want = {{"loadMultiRank", {"leaderboard_multirank"}}};
    // Only asked whether there is a saved game: with none, no chooser (title_menu.sh has both).
    if (c.chooser) want.push_back({"offerSavedGame", {1}});
    want.push_back({"logedIn", json::array()});
    EXPECT_EQ(calls(), want);
  }
}

// Signed in by a battle's QUICK MATCH, the offer waits for the end of the game: no chooser over a
// round that goes on under it; the first frame without a mode controller opens it, once.
TEST_F(Hub, TheFirstSignInsOfferWaitsForTheGamesEnd) {
  // A bare object with this name is enough to hold the offer back; it needs no component.
  GameObject* battle = w->CreateObject("BattleManager");
  hub->Init();
  calls();
  ASSERT_EQ(spy->answerSignIn(true), "");
  frames(2);
  EXPECT_EQ(calls(),
            (std::vector<json>{{"loadMultiRank", {"leaderboard_multirank"}}, {"logedIn", json::array()}}));
  // The preference stays 0 while the offer is still owed, and turns to 1 only when it has been
  // made.
  EXPECT_EQ(w->prefs->GetInt("loadGame"), 0);
  w->Destroy(battle);
  frames(2);
  EXPECT_EQ(calls(), (std::vector<json>{{"offerSavedGame", {1}}}));
  EXPECT_EQ(w->prefs->GetInt("loadGame"), 1);
}

TEST_F(Hub, BattlePointsAndTheirRank) {
  hub->Init();
  calls();
  // Points are posted without a sign-in test; signed out, asking for the rank signs in instead.
  hub->submitPoint("kr", 12);
  hub->showLeaderBoard();
  EXPECT_EQ(calls(),
            (std::vector<json>{{"submitPoint", {"leaderboard_multirank", 12}}, {"login", json::array()}}));
  signIn();
  // One score, Ann's 40, beats the player's 12, so the rank is 2; Bo's equal score does not push
  // it to 3.
  spy->addScore("leaderboard_multirank", "Ann", 40);
  spy->addScore("leaderboard_multirank", "Bo", 12);
  hub->submitPoint("kr", 12);
  hub->showLeaderBoard();
  auto l = logs();
  // Tied with Bo for second place.
  EXPECT_NE(std::find(l.begin(), l.end(), std::string(75, '=') + " rank:2"), l.end());
  hub->RestorePurchase();
  l = logs();
  EXPECT_NE(std::find(l.begin(), l.end(),
                      "RestorePurchases FAIL. Not supported on this platform. Current = Android"),
            l.end());
  // The repeated id shows that the first match wins, and an id not in the list gives null.
  std::vector<UserProfile> users = {{"a1", "Ann"}, {"b2", "Bo"}, {"b2", "Bo again"}};
  ASSERT_NE(AdMobManager::FindUser(users, "b2"), nullptr);
  EXPECT_EQ(AdMobManager::FindUser(users, "b2")->userName, "Bo");
  EXPECT_EQ(AdMobManager::FindUser(users, "c3"), nullptr);
}

TEST_F(Hub, PauseNoticesReachEachModeControllerInOrder) {
  // The objects are made in the reverse of the expected order, so the order of creation cannot
  // produce the right result by chance.
  for (const char* name : {"BattleManager", "AcadeManager", "GameManager", "LevelManager"}) ear(name);
  frames(1);
  w->takeEvents();
  w->notifyPause(true);
  w->notifyPause(false);
  std::vector<std::string> order;
  for (auto& e : w->takeEvents()) {
    if (e.contains("message")) order.push_back(e["to"]);
    EXPECT_FALSE(e.contains("log")) << e;
  }
  std::vector<std::string> once = {"LevelManager", "GameManager", "AcadeManager", "BattleManager"};
  std::vector<std::string> twice = once;
  // The copy is read from once, not from twice itself, because inserting may move the vector's
  // storage and invalidate its own iterators.
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(order, twice);
}

TEST_F(Hub, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  Ear* shop = ear("shop");
  Ear* stages = ear("SelectStagePanel");
  hub->Init();
  hub->rewardAdsShow();  // nothing loaded: nothing happens
  EXPECT_FALSE(ads().rewardShowing);
  ASSERT_EQ(ads().answerReward("loaded"), "");
  EXPECT_TRUE(hub->isRewardAdsReady());
  // A loaded advert is announced to both screens that offer it, not only to the shop.
  EXPECT_EQ(shop->heard, std::vector<std::string>{"enableAdBtn"});
  EXPECT_EQ(stages->heard, std::vector<std::string>{"enableAdBtn"});

  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched);
    ASSERT_EQ(ads().answerReward("loaded"), "");
    // The lists are cleared after the "loaded" answer, since that answer sends enableAdBtn, which
    // would otherwise count against the messages expected below.
    shop->heard.clear();
    stages->heard.clear();
    calls();
    hub->rewardAdsShow();
    EXPECT_FALSE(hub->isRewardAdsReady());
    if (watched) {
      ASSERT_EQ(ads().answerReward("rewarded"), "");
    }
    ASSERT_EQ(ads().answerReward("closed"), "");
    // Closing asks for the next advert at once, watched or not, which is what lets the second pass
    // load one.
    EXPECT_EQ(calls(), (std::vector<json>{{"rewardAdsShow", json::array()},
                                          {"RequestRewardAd", {"quarrow-house-reward"}}}));
    // The payment comes half a second after the advert, so these frames must pass before the
    // screens can be checked, also to show that an unwatched advert pays nothing late.
    frames(30);
    std::vector<std::string> want =
        watched ? std::vector<std::string>{"adWatchComplete"} : std::vector<std::string>{};
    EXPECT_EQ(shop->heard, want);
    EXPECT_EQ(stages->heard, want);
  }
  EXPECT_EQ(Vars::starCount, 0) << "the screens credit the stars, not the hub";
}

TEST_F(Hub, RewardWithNoScreenLeftIsStillCredited) {
  GameObject* shopObj = w->CreateObject("shop");
  shopObj->AddComponent<Ear>();
  hub->Init();
  ASSERT_EQ(ads().answerReward("loaded"), "");
  hub->rewardAdsShow();
  ASSERT_EQ(ads().answerReward("rewarded"), "");
  ASSERT_EQ(ads().answerReward("closed"), "");
  eng::Destroy(shopObj);  // closed within the half second before the payment
  frames(30);
  // With neither screen left to hear adWatchComplete, the hub adds the 30 stars itself and stores
  // them. In the test before, where screens were listening, it left the count at 0.
  EXPECT_EQ(Vars::starCount, 30);
  EXPECT_EQ(w->prefs->GetInt("star"), 30);
}

TEST_F(Hub, PurchaseAnswersReachTheReceiver) {
  Ear* shop = ear("shop");
  hub->Init();
  // The scripted store was given no prices here, so the default stays.
  EXPECT_EQ(Vars::iapCost[2], "$ 9.9");
  // Packs are numbered from 1: index 1 is gold_100 and 3 is gold_500, while 4 lies past the last
  // product and is refused without reaching the store.
  struct Case {
    int idx;
    const char* product;  // nullptr: refused before the store is asked
    bool ok;
    const char* answer;
    const char* log;
  } cases[] = {
      {1, "gold_100", true, "puchaseComplete", "ProcessPurchase: PASS. Product: 'gold_100'"},
      {3, "gold_500", false, "puchaseFailed",
       "OnPurchaseFailed: FAIL. Product: 'gold_500', PurchaseFailureReason: UserCancelled"},
      {4, nullptr, false, "puchaseFailed",
       "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.idx);
    shop->heard.clear();
    Vars::isIAP = false;
    w->takeEvents();
    hub->Puchase(c.idx, shop->gameObject);
    // The flag is raised even for the refused index, so it marks that a purchase was asked for,
    // not that one succeeded.
    EXPECT_TRUE(Vars::isIAP);
    if (c.product) {
      EXPECT_EQ(store().pendingPurchase, c.product);
      EXPECT_TRUE(shop->heard.empty());
      ASSERT_EQ(store().answerPurchase(c.ok), "");
    }
    EXPECT_EQ(shop->heard, std::vector<std::string>{c.answer});
    auto l = logs();
    EXPECT_NE(std::find(l.begin(), l.end(), c.log), l.end()) << c.log;
  }
  // The last case never reached the store and the earlier ones were answered, so nothing is left
  // pending.
  EXPECT_EQ(store().answerPurchase(true), "no purchase is under way");
}

TEST_F(Hub, StorePricesReplaceTheDefaultsWhenTheStoreIsReady) {
  // The prices must be in place before Init, which starts the store and reads them; this works
  // because the backends already exist after SetUp.
  store().prices = {"₩ 3,300", "₩ 5,500", "₩ 11,000"};
  hub->Init();
  EXPECT_EQ(Vars::iapCost, (std::array<std::string, 3>{"₩ 3,300", "₩ 5,500", "₩ 11,000"}));
}

TEST_F(Hub, StoreThatCannotStartRefusesEveryPurchase) {
  Ear* shop = ear("shop");
  store().reachable = false;
  hub->Init();
  // Init has run, yet this is false: the answer depends on the store having started.
  EXPECT_FALSE(hub->IsInitialized());
  hub->Puchase(2, shop->gameObject);
  EXPECT_EQ(shop->heard, std::vector<std::string>{"puchaseFailed"});
  EXPECT_TRUE(store().pendingPurchase.empty());
  auto l = logs();
  EXPECT_NE(std::find(l.begin(), l.end(), "BuyProductID FAIL. Not initialized."), l.end());
}

TEST_F(Hub, SavesGoToTheCloudWhenSignedIn) {
  hub->Init();
  calls();
  hub->autoSaveGame();  // signed out: nothing at all
  EXPECT_EQ(calls(), std::vector<json>{});
  hub->saveGame();  // signed out: a sign-in instead
  EXPECT_EQ(calls(), (std::vector<json>{{"login", json::array()}}));
  signIn();

  Vars::level = 12;
  Vars::starCount = 345;
  w->prefs->SetString("clearLevel", "1,0,");
  w->prefs->SetInt("bestScore", 9000);
  // The expected text is taken once, after the state is set, and reused for both saves. The stars,
  // 345, are stored under goldCount, and numbers are written as strings.
  std::string record = saveRecordText();
  EXPECT_EQ(
      record,
      R"({"bgm":"0","snd":"0","hand":"0","level":"12","clearLevel":"1,0,","winCount":"0","loseCount":"0",)"
      R"("pointCount":"0","levelCount":"0","goldCount":"345","bestScore":"9000"})");
  struct Case {
    const char* op;
    bool toast;
  } cases[] = {{"autoSaveGame", false}, {"saveGame", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.op);
    toasts.clear();
    // Emptying the slot makes each case prove its own write; otherwise the second could pass on
    // data left by the first.
    spy->savedGames.clear();
    if (std::string(c.op) == "saveGame")
      hub->saveGame();
    else
      hub->autoSaveGame();
    EXPECT_EQ(calls(), (std::vector<json>{{c.op, {"open", "SAVE_GAME"}},
                                          {c.op, {"commit", "SAVE_GAME", record, {0, 0}}}}));
    EXPECT_EQ(spy->savedGames["SAVE_GAME"].data, toUtf16Le(record));
    EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{"SAVE COMPLETE"} : std::vector<std::string>{});
  }
}

TEST(SavedGameRecord, TextSurvivesTheTwoByteForm) {
  // The four-byte sequence is a character too large for one 16-bit unit, so it must survive as a
  // surrogate pair; the empty text must come back empty.
  for (std::string text : {std::string(R"({"a":"1"})"), std::string("별 상점 スター"),
                           std::string("\xF0\x9F\x8E\xAE"), std::string()}) {
    std::vector<uint8_t> bytes = toUtf16Le(text);
    EXPECT_EQ(fromUtf16Le(bytes), text);
  }
  EXPECT_EQ(toUtf16Le("ab"), (std::vector<uint8_t>{'a', 0, 'b', 0}));
  // An odd byte count: the last byte is the low half of one more character.
  EXPECT_EQ(fromUtf16Le({'a', 0, 'b'}), "ab");
  // Broken input never throws: a lone surrogate and every ill-formed UTF-8 sequence become U+FFFD
  // (one for each maximal bad part), and an overlong form never sneaks a character through.
  EXPECT_EQ(fromUtf16Le({0x00, 0xD8}), "\xEF\xBF\xBD");
  // U+FFFD with its low byte first. Each replaced part therefore adds two bytes, which the sizes
  // below count on.
  const std::vector<uint8_t> bad{0xFD, 0xFF};
  const std::vector<uint8_t> twoBad{0xFD, 0xFF, 0xFD, 0xFF};
  EXPECT_EQ(toUtf16Le("\xE2\x82"), bad);                // cut short
  // 0xC0 can never begin a character and 0xAF cannot stand alone, so these are two bad parts,
  // whereas the cut-short sequence above is a valid beginning and counts as one.
  EXPECT_EQ(toUtf16Le("\xC0\xAF"), twoBad);             // overlong "/"
  EXPECT_EQ(toUtf16Le("\xED\xA0\x80").size(), 6u);      // a surrogate: three bad bytes
  // Four bad parts of two bytes each make 8, as three make 6 in the surrogate case.
  EXPECT_EQ(toUtf16Le("\xF4\x90\x80\x80").size(), 8u);  // past U+10FFFF
}

// The sandbox store's own prices read as a store writes them: "$2.99", never "$ 2.9".
TEST(ServiceSettings, TheSandboxStoresPricesHaveARealPriceForm) {
  // Looping over a data member of the temporary keeps the whole object alive for the loop; a
  // function returning a reference would not. The pattern also refuses a leading zero, so "$0.99"
  // would fail.
  for (const std::string& p : ServiceConfig{}.prices)
    EXPECT_TRUE(std::regex_match(p, std::regex(R"(\$[1-9][0-9]*\.[0-9]{2})"))) << p;
}

TEST(ServiceSettings, IdsComeFromTheSettingsOrTheDefaults) {
  ServiceConfig d;
  EXPECT_EQ(d.productIds, (std::array<std::string, 3>{"gold_100", "gold_200", "gold_500"}));
  EXPECT_EQ(d.achivementIds[12], "achievement_line4x10");
  EXPECT_EQ(d.achivementIds[0], "");

  // Good and bad entries share one document to show that a bad one falls back alone and leaves its
  // neighbours in force. The product list is the exception: it is taken whole or not at all.
  // Leaderboards and achievements are keyed by their default ids.
  ServiceConfig c = serviceConfigFrom(json::parse(R"({"services": {
      "adUnits": {"banner": "unit-b", "reward": 7},
      "leaderboards": {"leaderboard_top__30": "CgkTop"},
      "achievements": {"achievement_line4x10": "CgkL4", "achievement_line1x30": ""},
      "products": ["p1", "p2"]}})"));
  EXPECT_EQ(c.bannerAdUnitId, "unit-b");
  EXPECT_EQ(c.rewardAdUnitId, d.rewardAdUnitId) << "a number is not an id";
  EXPECT_EQ(c.leaderBoardId, "CgkTop");
  EXPECT_EQ(c.allLeaderBoardId, d.allLeaderBoardId);
  EXPECT_EQ(c.achivementIds[12], "CgkL4");
  EXPECT_EQ(c.achivementIds[13], d.achivementIds[13]) << "an empty id is refused";
  EXPECT_EQ(c.productIds, d.productIds) << "two products are not three";

  // A wrong type at each level, the document, the services entry and the adUnits entry, must give
  // the defaults without throwing.
  for (const char* doc : {"[]", R"({"services": 3})", R"({"services": {"adUnits": []}})"})
    EXPECT_EQ(serviceConfigFrom(json::parse(doc)).bannerAdUnitId, d.bannerAdUnitId) << doc;

  auto dir = std::filesystem::temp_directory_path() / "quarrow-service-config-test";
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of the statement, so the text is in the file before it is
  // loaded.
  std::ofstream(dir / "bad.json") << "{not json";
  EXPECT_EQ(loadServiceConfig((dir / "bad.json").string()).leaderBoardId, d.leaderBoardId);
  EXPECT_EQ(loadServiceConfig((dir / "missing.json").string()).leaderBoardId, d.leaderBoardId);
  std::filesystem::remove_all(dir);
}

// The windowed game with adverts switched off in the settings: no advert ever loads and nothing waits
// for one; the sandbox store asks, at the settings' prices, and a cancel answers as a failed purchase.
TEST(DesktopServices, AdvertsOffNothingWaitsAndTheSandboxAsks) {
  auto dir = std::filesystem::temp_directory_path() / "quarrow-desktop-services-test";
  std::filesystem::create_directories(dir / "quarrow");
  std::ofstream(dir / "quarrow" / "config.json")
      << R"({"services": {"products": ["a", "b", "c"], "prices": ["1 €", "2 €", "5 €"], "houseAds": false}})";
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The value is copied before setenv, which may invalidate the text getenv returned; afterwards
  // old only tells whether the variable was set at all.
  std::string oldValue = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

  Vars::resetToStart();
  AudioManager::resetForNewWorld();
  AdMobManager::resetForNewWorld();
  {
    // The inner block destroys the world before the environment is restored and the settings
    // directory removed.
    platform::WorldOptions o;  // records no events: the desktop's own services
    auto w = platform::makeGameWorld(o);
    GameObject* arcade = w->CreateObject("AcadeManager");
    Ear* ear = arcade->AddComponent<Ear>();
    // An automatic sign-in is asked for on purpose: on the desktop services it must leave the hub
    // signed out, not waiting.
    w->prefs->SetInt("autoLogin", 1);
    AdMobManager* hub = AdMobManager::Instance();
    hub->Init();
    EXPECT_EQ(hub->productId1, "a") << "ids from the settings file";
    EXPECT_EQ(Vars::iapCost[2], "5 €") << "prices from the settings file";
    w->step();
    EXPECT_FALSE(hub->isLogin);
    EXPECT_TRUE(hub->IsInterstisialsAdReady) << "the load attempt is over at once";
    for (int i = 0; i < 120; ++i) w->step();
    EXPECT_FALSE(hub->isRewardAdsReady());
    hub->ShowInterstitialAd();
    EXPECT_EQ(ear->heard, std::vector<std::string>{"nextStage"});
    EXPECT_EQ(w->findPath("Panel_FullAd"), nullptr);
    ear->heard.clear();

    hub->Puchase(3, arcade);
    GameObject* ask = w->findPath("SandboxPurchase");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(w->findPath("SandboxPurchase/panel/pack")->GetComponent<eng::UILabel>()->text, "500 STARS");
    EXPECT_EQ(w->findPath("SandboxPurchase/panel/price")->GetComponent<eng::UILabel>()->text, "5 €");
    // The store's question covers the app, as on a phone: the mode hears the pause notice, and the
    // resume when it goes.
    EXPECT_EQ(ear->heard, std::vector<std::string>{"APP_PAUSE"}) << "the store waits for the player";
    // Escape cancels the question. The frames after it deliver the answer first and then the
    // resume notice, which is the order checked below.
    w->input.keyEvent(eng::Key::Escape, true);
    w->step();
    w->step();
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"APP_PAUSE", "puchaseFailed", "APP_PAUSE"}));
    EXPECT_EQ(w->findPath("SandboxPurchase"), nullptr);
    // BUY answers as a paid store does.
    ear->heard.clear();
    Vars::isIAP = false;
    hub->Puchase(1, arcade);
    ASSERT_NE(w->findPath("SandboxPurchase"), nullptr);
    w->findPath("SandboxPurchase")->SendMessage("confirm");
    // No frame has run since the confirmation, so the purchase is already answered but the resume
    // notice is not yet in the list.
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"APP_PAUSE", "puchaseComplete"}));
    // Nothing is checked after these three calls: signed out on the desktop services, they only
    // have to return.
    hub->autoSaveGame();
    hub->saveGame();
    hub->submitScore(1, 10);
  }
  eng::setWorld(nullptr);
  // A variable that was not set before is removed again, not left behind as an empty one.
  if (old)
    setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(dir);
}

}  // namespace
