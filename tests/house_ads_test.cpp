// The house adverts and the sandbox store of the desktop, in a real scene: where the banners go, the
// full-screen advert, and the rewarded video that pays only when watched to its end (exact frames).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/type_builder.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"
#include "platform/link_opener.h"
#include "services/ad_mob_manager.h"
#include "services/house_ads.h"
#include "services/house_promos.h"
#include "services/screens/house_ad_panels.h"
#include "services/unavailable_services.h"
#include "state/vars.h"
#include "support/fresh_world.h"
#include "ui/title_manager.h"
#include "ui/toast.h"

namespace {

using eng::GameObject;

class Ear : public eng::ComponentT<Ear> {
 public:
  static const eng::TypeInfo& Type() {
    static const eng::TypeInfo t = eng::TypeBuilder<Ear>("HouseAdsEar")
                                       .message("nextStage", &Ear::nextStage)
                                       .message("adWatchComplete", &Ear::adWatchComplete)
                                       .message("enableAdBtn", &Ear::enableAdBtn);
    return t;
  }
  std::vector<std::string> heard;
  void nextStage() { heard.push_back("nextStage"); }
  void adWatchComplete() { heard.push_back("adWatchComplete"); }
  void enableAdBtn() { heard.push_back("enableAdBtn"); }
  bool wantsUpdate() const override { return false; }
};

struct HouseAdverts : ::testing::Test {
  std::unique_ptr<eng::World> w;
  AdMobManager* hub = nullptr;

  void SetUp() override {
    setServiceBackendsFactory(
        [] { return desktopServiceBackends(std::make_unique<UnavailableGames>(), ServiceConfig{}); });
    w = support::freshWorld({});
    // A player past their first games, whom interstitials may meet (a new player's are paced below).
    w->prefs->SetInt("adGames", newPlayer ? 0 : 2);
  }
  bool newPlayer = false;
  void TearDown() override {
    setServiceBackendsFactory(nullptr);
    w.reset();
    eng::setWorld(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
  void scene(const char* name) {
    ASSERT_TRUE(w->loadSceneNow(name));
    frames(2);
    hub = AdMobManager::Instance();
  }
  void back() {
    w->input.keyEvent(eng::Key::Escape, true);
    w->input.keyEvent(eng::Key::Escape, false);
  }
};

// Corners of a sprite's box in UI units.
struct Box {
  float x0, y0, x1, y1;
  bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box boxOf(const GameObject* o) {
  auto* s = o->GetComponent<eng::UIWidget>();
  const eng::Vec3 c = o->worldPosition();
  float sx = o->localScale.x, sy = o->localScale.y;
  for (const GameObject* p = o->parent(); p; p = p->parent()) sx *= p->localScale.x, sy *= p->localScale.y;
  return {c.x - s->width * sx / 2, c.y - s->height * sy / 2, c.x + s->width * sx / 2,
          c.y + s->height * sy / 2};
}

TEST_F(HouseAdverts, TheBannerKeepsOffTheWellAndPanelsCoverIt) {
  scene("Main2");
  EXPECT_EQ(w->findPath("UI Root/AdBannerSlot/HouseBanner"), nullptr) << "not loaded yet";
  frames(45);
  GameObject* banner = w->findPath("UI Root/AdBannerSlot/HouseBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(boxOf(banner).meets(boxOf(w->findPath("UI Root/GameManager/frame"))));
  EXPECT_FALSE(boxOf(banner).meets(boxOf(w->findPath("UI Root/pauseBtn"))));
  // A promotion of another game opens its store page when tapped.
  auto* view = banner->GetComponent<HousePromoView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->titleTxt->text.empty());
  std::vector<std::string> opened;
  w->app.openURL = [&](const std::string& url) { opened.push_back(url); };
  ASSERT_FALSE(view->link.empty()) << "the first promotion is another game";
  banner->SendMessage("open");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("market://details?id=com.quillfen.", 0), 0u) << opened[0];
  // Panels cover it: its place comes before them in the drawing order.
  const auto& kids = w->findPath("UI Root")->children();
  auto at = [&](const char* name) {
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i]->name == name) return i;
    return kids.size();
  };
  EXPECT_LT(at("AdBannerSlot"), at("pausePanel"));
  EXPECT_LT(at("AdBannerSlot"), at("continuePanel"));
}

TEST_F(HouseAdverts, TheInterstitialIsAFullScreenPanelThatTheBackKeyCloses) {
  scene("Title");
  Ear* arcade = w->CreateObject("AcadeManager")->AddComponent<Ear>();
  frames(30);
  ASSERT_TRUE(hub->IsInterstisialsAdReady);
  hub->ShowInterstitialAd();
  GameObject* ad = w->findPath("Panel_FullAd");
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(arcade->heard.empty()) << "the stage waits for the advert";
  EXPECT_FALSE(hub->IsInterstisialsAdReady);
  // A scene change does not take it away.
  w->LoadScene("Title");
  frames(2);
  ASSERT_NE(w->findPath("Panel_FullAd"), nullptr);
  arcade = w->CreateObject("AcadeManager")->AddComponent<Ear>();
  back();
  frames(2);
  EXPECT_EQ(w->findPath("Panel_FullAd"), nullptr);
  EXPECT_EQ(arcade->heard, std::vector<std::string>{"nextStage"});
  // The title saw no back key: no exit question.
  EXPECT_FALSE(w->Find("TitleManager")->GetComponent<TitleManager>()->isExit);
  // The next one is ready 90 s (5,400 frames) after the close and not a frame before: a trip home
  // right after this one is not met by another.
  frames(5398);
  EXPECT_FALSE(hub->IsInterstisialsAdReady);
  frames(1);
  EXPECT_TRUE(hub->IsInterstisialsAdReady) << "the next one loads";
}

// The advert of a replay covers the app as on a phone: its two notices do not pause the new game, and
// the app's notices pause it again afterwards.
TEST_F(HouseAdverts, TheReplaysAdvertLeavesTheNewGameRunning) {
  scene("Main2");
  frames(40);
  auto* gm = w->Find("GameManager")->GetComponent<GameManager>();
  Vars::playTime = 3;
  gm->replayGame();
  ASSERT_NE(w->findPath("Panel_FullAd"), nullptr);
  frames(5);
  EXPECT_FALSE(gm->pause);
  // Behind the advert the piece neither falls nor moves, as on a phone where the app waits.
  const eng::Vec3 held = gm->origin();
  frames(300);
  EXPECT_EQ(gm->origin().y, held.y) << "the piece fell behind the advert";
  w->findPath("Panel_FullAd")->SendMessage("close");
  frames(3);
  EXPECT_EQ(w->findPath("Panel_FullAd"), nullptr);
  EXPECT_FALSE(gm->pause) << "the advert's notices do not pause the new game";
  frames(120);
  EXPECT_LT(gm->origin().y, held.y) << "the new game plays on once the advert is closed";
  w->notifyPause(true);
  frames(1);
  EXPECT_TRUE(gm->pause) << "later notices pause it";
}

TEST_F(HouseAdverts, TheRewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  scene("Title");
  Ear* shop = w->CreateObject("shop")->AddComponent<Ear>();
  frames(30);
  ASSERT_TRUE(hub->isRewardAdsReady());
  EXPECT_EQ(shop->heard, std::vector<std::string>{"enableAdBtn"});
  shop->heard.clear();

  struct Case {
    int watched;  // frames before the close
    bool pays;
  } cases[] = {{899, false}, {900, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.watched);
    ASSERT_TRUE(hub->isRewardAdsReady());
    hub->rewardAdsShow();
    GameObject* video = w->findPath("Panel_RewardAd");
    ASSERT_NE(video, nullptr);
    auto* panel = video->GetComponent<RewardVideoPanel>();
    frames(1);
    EXPECT_EQ(panel->countTxt->text, "15");
    frames(c.watched - 1);
    EXPECT_EQ(panel->paid, c.pays);
    EXPECT_EQ(hub->completedAd, c.pays);
    panel->close();
    // The next video is asked for at the close and loads half a second later; the hub hands out the
    // reward 0.5 s after the close as well.
    frames(29);
    EXPECT_FALSE(hub->isRewardAdsReady());
    frames(1);
    EXPECT_TRUE(hub->isRewardAdsReady());
    std::vector<std::string> heard = {"enableAdBtn"};
    if (c.pays) heard.push_back("adWatchComplete");
    EXPECT_EQ(shop->heard, heard);
    shop->heard.clear();
  }
}

// A promotion of one of this game's modes says PLAY on the title, and a tap opens the mode as the
// title's button does: from the title's banner, its exit question (which closes) or an interstitial
// (which closes). In a game it has no button: a tap there would abandon the game in progress.
// A new player's first two finished games are not met by a full-screen advert (the arcade goes on to
// its next stage at once); the third is, and from then on the network's own gap paces them.
TEST_F(HouseAdverts, NoInterstitialBeforeTheThirdFinishedGame) {
  newPlayer = true;
  SetUp();
  scene("Title");
  Ear* arcade = w->CreateObject("AcadeManager")->AddComponent<Ear>();
  frames(30);
  for (int game = 1; game <= 3; ++game) {
    SCOPED_TRACE(game);
    ASSERT_TRUE(hub->ads()->isInterstitialLoaded());
    arcade->heard.clear();
    hub->ShowInterstitialAd();
    frames(1);
    EXPECT_EQ(w->findPath("Panel_FullAd") != nullptr, game == 3);
    EXPECT_EQ(arcade->heard.empty(), game == 3);
  }
  EXPECT_EQ(w->prefs->GetInt("adGames"), 2) << "counted no further once they may show";
}

// The interstitial shown on the way out of a mode never promotes that mode.
TEST_F(HouseAdverts, TheInterstitialNeverPromotesTheModeJustLeft) {
  const std::vector<HousePromo> all = housePromos();
  struct Case {
    const char* scene;
    const char* press;
  } cases[] = {{"Level2", "levelClick"}, {"Arcade2", "arcadeClick"}, {"Multi", "battleClick"}};
  for (const Case& c : cases) {
    for (size_t start = 0; start < all.size(); ++start) {
      SCOPED_TRACE(std::string(c.scene) + " from promotion " + std::to_string(start));
      TearDown();
      SetUp();
      scene(c.scene);
      frames(40);
      // The promotions turned round to `start`, as adverts shown earlier would have.
      auto* ads = dynamic_cast<HouseAds*>(hub->ads());
      ASSERT_NE(ads, nullptr);
      for (size_t k = 0; k < start; ++k) ads->skipPromo();
      ASSERT_TRUE(ads->isInterstitialLoaded());
      ads->showInterstitial({"ShowInterstitialAd", {}});
      GameObject* ad = w->findPath("Panel_FullAd");
      ASSERT_NE(ad, nullptr);
      std::string left;
      for (const HousePromo& p : all)
        if (p.press == c.press) left = p.title;
      ASSERT_FALSE(left.empty());
      EXPECT_NE(ad->GetComponent<HousePromoView>()->titleTxt->text, left);
    }
  }
}

TEST_F(HouseAdverts, AModesPromotionOpensTheModeThroughTheTitlesButton) {
  auto promoOf = [](const std::string& press) {
    for (const HousePromo& p : housePromos())
      if (p.press == press) return p;
    return HousePromo{};
  };
  struct Case {
    const char* scene;
    const char* ad;  // the advert object that shows the promotion
    const char* press;
    const char* opens;  // the scene in the end
  } cases[] = {
      {"Title", "HouseBanner", "levelClick", "StageSelect"},
      {"Title", "HouseRect", "arcadeClick", "Arcade2"},
      {"Title", "Panel_FullAd", "levelClick", "StageSelect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.ad + " " + c.press);
    TearDown();
    SetUp();
    scene(c.scene);
    frames(40);
    if (std::string(c.ad) == "HouseRect") {
      w->Find("TitleManager")->SendMessage("exitGame");
      frames(20);
    }
    if (std::string(c.ad) == "Panel_FullAd") hub->ShowInterstitialAd();
    GameObject* ad = w->Find(c.ad);
    ASSERT_NE(ad, nullptr);
    auto* view = ad->GetComponent<HousePromoView>();
    view->setPromo(promoOf(c.press));
    EXPECT_TRUE(view->getBtn->activeSelf());
    EXPECT_EQ(view->getBtn->GetComponent<eng::UISprite>()->spriteName, "btn_playit1");
    ad->SendMessage("open");
    frames(1);
    EXPECT_EQ(w->Find("Panel_FullAd"), nullptr);
    if (auto* title = w->Find("TitleManager")) {
      EXPECT_FALSE(title->GetComponent<TitleManager>()->isExit);
    }
    frames(40);
    EXPECT_EQ(w->sceneName(), c.opens);
  }
}

TEST_F(HouseAdverts, InAGameAModesPromotionHasNoButtonAndATapLeavesTheGameAlone) {
  scene("Main2");
  frames(40);
  GameObject* ad = w->Find("HouseBanner");
  ASSERT_NE(ad, nullptr);
  auto* view = ad->GetComponent<HousePromoView>();
  for (const HousePromo& p : housePromos())
    if (p.press == "arcadeClick") view->setPromo(p);
  EXPECT_FALSE(view->getBtn->activeSelf());
  ad->SendMessage("open");
  frames(40);
  EXPECT_EQ(w->sceneName(), "Main2");
}

// GET IT with no browser on the machine says so, as MORE and RATE do: the toast with the store's
// address shows in front of the advert it was pressed on, the full-screen one too, for as long as it
// lasts.
TEST_F(HouseAdverts, GetItWithNoBrowserShowsTheAddressInFrontOfTheAdvert) {
  struct NoOpener {
    std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
    NoOpener() { ::setenv("PATH", "/nonexistent", 1); }
    ~NoOpener() { ::setenv("PATH", old.c_str(), 1); }
  } noOpener;
  platform::LinkOpener links("https://store.example/{id}");
  for (const char* where : {"HouseBanner", "Panel_FullAd"}) {
    SCOPED_TRACE(where);
    TearDown();
    SetUp();
    scene("Title");
    frames(40);
    w->app.openURL = [&](const std::string& url) { links.open(url); };
    if (std::string(where) == "Panel_FullAd") hub->ShowInterstitialAd();
    GameObject* ad = w->Find(where);
    ASSERT_NE(ad, nullptr);
    auto* view = ad->GetComponent<HousePromoView>();
    for (const HousePromo& p : housePromos())
      if (!p.link.empty()) view->setPromo(p);
    ASSERT_TRUE(view->getBtn->activeSelf());
    ad->SendMessage("open");
    links.showFailures();
    for (int f = 0; f < 140; ++f) {
      w->step();
      ASSERT_EQ(w->roots().back()->name, "Toast") << "frame " << f;
    }
    EXPECT_NE(Toast::instance()->text.find("https://store.example/com.quillfen."), std::string::npos)
        << Toast::instance()->text;
    EXPECT_GT(Toast::instance()->bg->alpha(), 0.f);
  }
}

}  // namespace
