// The star shop: packs credited and stored, the outcome shown for 1.5 s, the advert button.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/scripted_services.h"
#include "state/counter.h"
#include "state/vars.h"
#include "ui/shop_panel.h"

namespace {

using eng::GameObject;
using json = nlohmann::json;

// The screen that opens the shop: its close handler and its star label.
class Opener : public eng::ComponentT<Opener> {
 public:
  // The type info is built once, on the first call, and shared after that. Registering
  // "shopCloseBtn" by name is what lets a message sent to this object reach the method, since the
  // sender knows only the string.
  static const eng::TypeInfo& Type() {
    static const eng::TypeInfo t =
        eng::TypeBuilder<Opener>("Opener").message("shopCloseBtn", &Opener::shopCloseBtn);
    return t;
  }
  int closes = 0;
  void shopCloseBtn() { ++closes; }
  bool wantsUpdate() const override { return false; }
};

// Each test gets its own world, with an opener screen and the advert and purchase hub. The shop
// itself is not created here, so a test can set stars, prices and the hub's state before calling
// open().
struct Shop : ::testing::Test {
  std::unique_ptr<eng::World> w;
  Opener* opener = nullptr;
  eng::UILabel* openerStars = nullptr;
  eng::Ref<GameObject> shop;
  ShopPanel* panel = nullptr;
  AdMobManager* hub = nullptr;

  // The static state of Vars and the two managers is reset before the world is built, so nothing
  // carries over from the previous test. The hub is fetched but not initialised: a test that needs
  // a started store calls Init() itself.
  void SetUp() override {
    Vars::resetToStart();
    AudioManager::resetForNewWorld();
    AdMobManager::resetForNewWorld();
    platform::WorldOptions o;
    o.recordEvents = true;
    w = platform::makeGameWorld(o);
    // The country is pinned so that the results do not depend on the machine running the tests.
    w->app.localeCountry = [] { return std::string("US"); };
    w->CreateObject("UI Root");
    GameObject* screen = w->CreateObject("GameManager");
    opener = screen->AddComponent<Opener>();
    openerStars = w->CreateObject("starCountTxt", screen)->AddComponent<eng::UILabel>();
    hub = AdMobManager::Instance();
  }
  // The world is destroyed first, then the global pointer is cleared so that nothing can find the
  // old world through it. One test also calls this in mid-run, followed by SetUp().
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
  // As an opener does: a copy of the template under "UI Root", named "shop", told its target and label.
  void open() {
    // "UI Root" is looked up by name, so SetUp() must have created it already.
    shop = eng::Instantiate(w->findTemplate("shop"), eng::Find("UI Root"));
    ASSERT_TRUE(shop);
    shop->name = "shop";
    shop->SendMessage("setTarget", eng::Ref<GameObject>(opener->gameObject),
                      eng::SendOptions::DontRequireReceiver);
    shop->SendMessage("setStarTxt", eng::Ref<GameObject>(openerStars->gameObject),
                      eng::SendOptions::DontRequireReceiver);
    panel = shop->GetComponent<ShopPanel>();
    // One step lets the new panel settle before a test reads its labels or presses its buttons.
    frames(1);
  }
  // The path is relative to the shop object, so open() must come first. A failed ASSERT leaves
  // only this helper, not the test that called it.
  void click(const std::string& path) {
    GameObject* o = shop->FindChild(path);
    ASSERT_NE(o, nullptr) << path;
    auto* a = o->GetComponent<eng::TouchArea>();
    ASSERT_NE(a, nullptr) << path;
    a->press();
    a->release(true);
  }
  // The timings expected below work out at 60 steps a second: 90 steps for 1.5 s, 30 steps for 0.5
  // s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
  ScriptedStore& store() { return *dynamic_cast<ScriptedStore*>(hub->store()); }
  ScriptedAds& ads() { return *dynamic_cast<ScriptedAds*>(hub->ads()); }
  bool resultShown() { return panel->resultPanel->activeSelf(); }
  // Taking the events also empties the record, so each call returns only what happened since the
  // last one. Tests call it and drop the result to discard earlier events.
  std::vector<json> serviceEvents() {
    std::vector<json> out;
    for (auto& e : w->takeEvents())
      if (e.contains("service")) out.push_back(e);
    return out;
  }
};

TEST_F(Shop, OpeningShowsStarsPricesAndWiresTheCloseButton) {
  hub->Init();  // the store reports its prices
  store();
  Vars::starCount = 75;
  // Set after Init(), which reports prices of its own, and before open(), so that these are the
  // texts the panel shows.
  Vars::iapCost = {"1,99 €", "3,99 €", "7,99 €"};
  open();
  EXPECT_EQ(panel->countTxt->text, "75");
  EXPECT_EQ(panel->costTxt[0]->text, "1,99 €");
  EXPECT_EQ(panel->costTxt[2]->text, "7,99 €");
  EXPECT_FALSE(resultShown());
  click("panel/closeBtn");
  EXPECT_EQ(opener->closes, 1);
}

TEST_F(Shop, ABoughtPackIsCreditedStoredAndShownForOneAndAHalfSeconds) {
  struct Case {
    int pack;
    int before;
    int after;
    const char* product;
  } cases[] = {{1, 0, 100, "gold_100"}, {2, 5, 205, "gold_200"}, {3, 40, 540, "gold_500"}};
  hub->Init();
  for (auto& c : cases) {
    SCOPED_TRACE(c.pack);
    Vars::starCount = c.before;
    open();
    // Drops the events from starting and opening, so the check after the click sees the purchase
    // request alone.
    serviceEvents();
    click("panel/buy" + std::to_string(c.pack));
    EXPECT_TRUE(Vars::isIAP);
    EXPECT_EQ(panel->buyIdx, c.pack);
    EXPECT_EQ(serviceEvents(), (std::vector<json>{{{"service", "BuyProductID"}, {"args", {c.product}}}}));
    ASSERT_EQ(store().answerPurchase(true), "");
    EXPECT_EQ(Vars::starCount, c.after);
    EXPECT_EQ(w->prefs->GetInt("star"), c.after);
    EXPECT_EQ(panel->countTxt->text, std::to_string(c.after));
    EXPECT_EQ(openerStars->text, std::to_string(c.after));
    EXPECT_TRUE(resultShown());
    EXPECT_EQ(panel->resultImg->spriteName, "puchase01_en");
    // 89 steps is one short of 1.5 s, so the picture must still be up; the next step takes it down
    // and clears the purchase flag.
    frames(89);
    EXPECT_TRUE(resultShown());
    EXPECT_TRUE(Vars::isIAP);
    frames(1);
    EXPECT_FALSE(resultShown());
    EXPECT_FALSE(Vars::isIAP);
    eng::Destroy(shop.get());
    frames(1);
  }
}

TEST_F(Shop, AtTheTopOfTheStarRangePacksAndVideosStopThere) {
  hub->Init();
  // Pack 3 adds 500 where only 60 more fit, so the total must stop at the limit instead of passing
  // it.
  Vars::starCount = kCounterMax - 60;
  open();
  click("panel/buy3");
  ASSERT_EQ(store().answerPurchase(true), "");
  EXPECT_EQ(Vars::starCount, kCounterMax);
  EXPECT_EQ(w->prefs->GetInt("star"), kCounterMax);
  EXPECT_EQ(panel->countTxt->text, std::to_string(kCounterMax));
  frames(90);
  // Called directly, without playing a video: the count is already at the limit, so the reward
  // must add nothing.
  panel->adWatchComplete();
  EXPECT_EQ(Vars::starCount, kCounterMax);
  EXPECT_EQ(w->prefs->GetInt("star"), kCounterMax);
}

TEST_F(Shop, FailuresShowTheFailedPictureAndChangeNoStars) {
  // A refusal by the store, a store that never started, and a pack that does not exist: each ends
  // with the failure shown for 1.5 s and the purchase flag cleared, never with a shop that waits.
  struct Case {
    const char* what;
    bool initHub;
    int pack;
  } cases[] = {{"refused", true, 2}, {"store not started", false, 1}, {"no such pack", true, 4}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case: a hub started by one case would spoil "store not started", and
    // a stored star count would spoil the last check.
    TearDown();
    SetUp();
    if (c.initHub) hub->Init();
    Vars::starCount = 12;
    open();
    // The panel is clicked for packs 1 to 3 only. Pack 4 goes straight to the hub, with the shop
    // passed along so that it can be told of the failure.
    if (c.pack <= 3)
      click("panel/buy" + std::to_string(c.pack));
    else
      hub->Puchase(c.pack, shop.get());
    // Only a purchase that reached the store waits for an answer; in the other cases the failure
    // must already have been reported.
    if (!store().pendingPurchase.empty()) {
      ASSERT_EQ(store().answerPurchase(false), "");
    }
    EXPECT_TRUE(resultShown());
    EXPECT_EQ(panel->resultImg->spriteName, "puchase03_en");
    EXPECT_TRUE(Vars::isIAP);
    frames(90);
    EXPECT_FALSE(resultShown());
    EXPECT_FALSE(Vars::isIAP);
    EXPECT_EQ(Vars::starCount, 12);
    EXPECT_FALSE(w->prefs->HasKey("star"));
  }
}

TEST_F(Shop, OnePurchaseAtATime) {
  hub->Init();
  open();
  serviceEvents();
  click("panel/buy3");
  click("panel/buy1");  // ignored: the first purchase is still under way
  EXPECT_EQ(serviceEvents().size(), 1u);
  ASSERT_EQ(store().answerPurchase(true), "");
  EXPECT_EQ(Vars::starCount, 500);
  EXPECT_EQ(serviceEvents(), (std::vector<json>{{{"service", "ProcessPurchase"}, {"args", {"gold_500"}}}}));
  // The purchase flag stays set until the outcome disappears, so a click here must not reach the
  // store.
  click("panel/buy1");  // still ignored while the outcome shows
  EXPECT_TRUE(serviceEvents().empty());
  frames(90);
  click("panel/buy1");
  EXPECT_EQ(serviceEvents().size(), 1u);
}

TEST_F(Shop, AStoreAnswerAfterTheShopClosedStillCreditsThePlayer) {
  hub->Init();
  Vars::starCount = 40;
  open();
  click("panel/buy3");
  // The panel is gone before the answer arrives, so the credit, the saving and the clearing of the
  // flag cannot depend on it.
  eng::Destroy(shop.get());
  frames(1);
  ASSERT_EQ(store().answerPurchase(true), "");
  EXPECT_EQ(Vars::starCount, 540);
  EXPECT_EQ(w->prefs->GetInt("star"), 540);
  EXPECT_FALSE(Vars::isIAP);
}

TEST_F(Shop, AdvertButtonDimsUntilAVideoIsReadyAndPaysOnlyWhenWatched) {
  hub->Init();
  open();
  auto* area = panel->adBtn->GetComponent<eng::TouchArea>();
  auto* look = panel->adBtn->GetComponent<eng::UISprite>();
  EXPECT_FALSE(area->isEnabled);
  EXPECT_FLOAT_EQ(look->alpha(), 0.5f);

  // The stars are running totals across the cases: nothing for the video left early, then 30 for
  // each one watched.
  struct Case {
    bool watchedToTheEnd;
    int stars;
  } cases[] = {{false, 0}, {true, 30}, {true, 60}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.watchedToTheEnd);
    ASSERT_EQ(ads().answerReward("loaded"), "");
    EXPECT_TRUE(area->isEnabled);
    EXPECT_FLOAT_EQ(look->alpha(), 1.f);
    click("panel/adBtn");
    EXPECT_FALSE(area->isEnabled);
    EXPECT_FLOAT_EQ(look->alpha(), 0.5f);
    ASSERT_TRUE(ads().rewardShowing);
    if (c.watchedToTheEnd) {
      ASSERT_EQ(ads().answerReward("rewarded"), "");
    }
    ASSERT_EQ(ads().answerReward("closed"), "");
    frames(29);
    // One step before payment the total is still the previous one: in the last case 60 - 30 = 30.
    EXPECT_EQ(Vars::starCount, c.stars - (c.watchedToTheEnd ? 30 : 0));
    frames(1);  // paid 0.5 s after the video closed
    EXPECT_EQ(Vars::starCount, c.stars);
    EXPECT_EQ(w->prefs->GetInt("star"), c.stars);
    EXPECT_EQ(panel->countTxt->text, std::to_string(c.stars));
    // The opener's label is still empty after the unwatched video, because it is written only when
    // stars are paid.
    EXPECT_EQ(openerStars->text, c.watchedToTheEnd ? std::to_string(c.stars) : "");
    EXPECT_FALSE(area->isEnabled) << "dimmed until the next video has loaded";
  }
}

}  // namespace
