// The services hub: its table, start-up, adverts, the pause notices and the country code.
#include "services/ad_mob_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/room_tap.h"
#include "services/service_tap.h"
#include "services/unavailable_room.h"
#include "state/counter.h"
#include "state/vars.h"

using json = nlohmann::json;

// Builds the table of fields and messages once, on the first call, and hands out the same one
// afterwards. The strings are the names other code sends by, odd spellings included, so a name
// changed here has to change with its senders; the delayed continueGame in listenToAds is one that
// arrives this way.
const eng::TypeInfo& AdMobManager::Type() {
  using M = AdMobManager;
  static const eng::TypeInfo t =
      eng::TypeBuilder<M>("AdMobManager")
          .field("isFirst", &M::isFirst)
          .field("isLogin", &M::isLogin)
          .field("leaderBoardId", &M::leaderBoardId)
          .field("allLeaderBoardId", &M::allLeaderBoardId)
          .field("allPointBoardId", &M::allPointBoardId)
          .field("arcadeLeaderBoardId", &M::arcadeLeaderBoardId)
          .field("achivementIds", &M::achivementIds)
          .field("Screenshot", &M::Screenshot)
          .field("isAutoSave", &M::isAutoSave)
          .field("loadData", &M::loadData)
          .field("MY_BANNERS_AD_UNIT_ID", &M::MY_BANNERS_AD_UNIT_ID)
          .field("MY_INTERSTISIALS_AD_UNIT_ID", &M::MY_INTERSTISIALS_AD_UNIT_ID)
          .field("MY_REWARD_AD_UNIT_ID", &M::MY_REWARD_AD_UNIT_ID)
          .field("banner", &M::banner)
          .field("banner2", &M::banner2)
          .field("interstitial", &M::interstitial)
          .field("IsInterstisialsAdReady", &M::IsInterstisialsAdReady)
          .field("interstitialOnScreen", &M::interstitialOnScreen)
          .field("rewardBasedVideo", &M::rewardBasedVideo)
          .field("isInit", &M::isInit)
          .field("autoLogin", &M::autoLogin)
          .field("isRewardLoaded", &M::isRewardLoaded)
          .field("completedAd", &M::completedAd)
          .field("countryCode", &M::countryCode)
          .field("storeController", &M::storeController)
          .field("extensionProvider", &M::extensionProvider)
          .field("productId1", &M::productId1)
          .field("productId2", &M::productId2)
          .field("productId3", &M::productId3)
          .field("isInited", &M::isInited)
          .field("receiveObj", &M::receiveObj)
          .field("messageReceiver", &M::messageReceiver)
          .readOnly("isRewardAdsReady", [](const M& m) { return m.isRewardAdsReady(); })
          .message("Init", &M::Init)
          .message("bannerShow", &M::bannerShow)
          .message("bannerShow_1", &M::bannerShow_1)
          .message("bannerShow_2", &M::bannerShow_2)
          .message("bannerHide", &M::bannerHide)
          .message("ShowInterstitialAd", &M::ShowInterstitialAd)
          .message("requestInterstitialAd", &M::requestInterstitialAd)
          .message("LoadInterstitialAd", &M::LoadInterstitialAd)
          .message("RequestRewardAd", &M::RequestRewardAd)
          .message("rewardAdsShow", &M::rewardAdsShow)
          .message(Msg::continueGame, &M::continueGame)
          .message("getCountryCode", &M::getCountryCode)
          .message("login", &M::login)
          .message("logedIn", &M::logedIn)
          .message("logedOut", &M::logedOut)
          .message("submitArcadeScore", &M::submitArcadeScore)
          .message("achivementComplete", &M::achivementComplete)
          .message("loadMultiRank", &M::loadMultiRank)
          .message("showLeaderBoard", &M::showLeaderBoard)
          .message("showAllLeaderBoard", &M::showAllLeaderBoard)
          .message("showArcadeLeaderBoard", &M::showArcadeLeaderBoard)
          .message("showPointBoard", &M::showPointBoard)
          .message(Msg::showAchievement, &M::showAchivement)
          .message(Msg::changeDisplayName, &M::changeDisplayName)
          .message("setLoadData", &M::setLoadData)
          .message(Msg::saveGame, &M::saveGame)
          .message("autoSaveGame", &M::autoSaveGame)
          .message(Msg::showSavedGames, &M::ShowSavedGamesUI)
          .message("setBilling", &M::setBilling)
          .message("RestorePurchase", &M::RestorePurchase)
          .message("puchaseComplete", &M::puchaseComplete)
          .message("puchaseFailed", &M::puchaseFailed)
          .message("puchaseCancel", &M::puchaseCancel);
  return t;
}
QUARROW_COMPONENT(AdMobManager)

namespace {

// The four mode controllers, in the order the pause notice reaches them.
constexpr const char* kModeControllers[] = {"LevelManager", "GameManager", "AcadeManager", "BattleManager"};

// Callers need not know which scene is loaded: an absent object is skipped, and one that is there
// without a handler for the message is not an error.
void sendIfPresent(const char* objectName, const char* message) {
  if (eng::GameObject* o = eng::Find(objectName))
    o->SendMessage(message, {}, eng::SendOptions::DontRequireReceiver);
}

bool onPhone() {
  return eng::world().app.isPhone;
}

}  // namespace

// ---------------------------------------------------------------------------------- the services

ServiceBackends& AdMobManager::backends() {
  // Each accessor below passes through here, so whichever is used first sets everything up.
  // backends_ has to be assigned before listenToAds, which reads it directly, and the ids are
  // filled before the reference is handed out.
  if (!backends_) {
    backends_ = std::make_shared<ServiceBackends>(makeServiceBackends());
    backends_->rooms = tapRooms(std::move(backends_->rooms));
    applyConfig(backends_->config);
    listenToAds();
  }
  return *backends_;
}

GamesService* AdMobManager::games() {
  return backends().games.get();
}
AdsService* AdMobManager::ads() {
  return backends().ads.get();
}
StoreService* AdMobManager::store() {
  return backends().store.get();
}
RoomService* AdMobManager::rooms() {
  // A set of services made without rooms (a test's own) gets a room that never connects.
  if (!backends().rooms) backends_->rooms = std::make_unique<UnavailableRooms>();
  // The test above went through backends(), so backends_ is already set and can be read directly.
  return backends_->rooms.get();
}

void AdMobManager::applyConfig(const ServiceConfig& c) {
  // Ids given by a scene set-up win over the settings.
  auto fill = [](std::string& field, const std::string& value) {
    if (field.empty()) field = value;
  };
  fill(leaderBoardId, c.leaderBoardId);
  fill(allLeaderBoardId, c.allLeaderBoardId);
  fill(allPointBoardId, c.allPointBoardId);
  fill(arcadeLeaderBoardId, c.arcadeLeaderBoardId);
  // Both arrays are walked by the same index, so the settings need at least as many achievement
  // ids as the hub has.
  for (size_t i = 0; i < achivementIds.size(); ++i) fill(achivementIds[i], c.achivementIds[i]);
  fill(MY_BANNERS_AD_UNIT_ID, c.bannerAdUnitId);
  fill(MY_INTERSTISIALS_AD_UNIT_ID, c.interstitialAdUnitId);
  fill(MY_REWARD_AD_UNIT_ID, c.rewardAdUnitId);
  fill(productId1, c.productIds[0]);
  fill(productId2, c.productIds[1]);
  fill(productId3, c.productIds[2]);
}

// Makes the services early, so the ids are filled and the advert listener is in place before the
// hub's first Update.
void AdMobManager::Awake() {
  backends();
}

// Connects the advert service's events to the hub's flags, which the show methods and continueGame
// read later. The handlers hold a plain this, so the hub has to outlive the listener it registers.
void AdMobManager::listenToAds() {
  AdsListener l;
  // Loaded or not, the attempt is over; ShowInterstitialAd asks the network which it was.
  l.interstitialLoaded = [this] { IsInterstisialsAdReady = true; };
  l.interstitialFailed = [this] { IsInterstisialsAdReady = true; };
  l.interstitialOpening = [this] {
    // From here until the next load reports its result, another ShowInterstitialAd takes its
    // not-ready path.
    IsInterstisialsAdReady = false;
    interstitialOnScreen = true;
  };
  // This is the second half of ShowInterstitialAd: it brings back the standard banner hidden
  // there, asks for the next advert, and only then lets the arcade move on.
  l.interstitialClosed = [this] {
    interstitialOnScreen = false;
    bannerShow();
    requestInterstitialAd();
    sendIfPresent("AcadeManager", Notice::nextStage);
  };
  l.rewardLoaded = [this] {
    isRewardLoaded = true;
    sendIfPresent("shop", Notice::enableAdBtn);
    sendIfPresent("SelectStagePanel", Notice::enableAdBtn);
  };
  // A failed load is not retried at once; the next request from this listener comes after a video
  // closes.
  l.rewardFailed = [] {};
  l.rewarded = [this] { completedAd = true; };
  l.rewardClosed = [this] {
    // Closing alone does not pay: continueGame looks at completedAd when the delay ends. A reward
    // reported within the half second after the close therefore still counts.
    Invoke(Msg::continueGame, 0.5);
    RequestRewardAd();
  };
  backends_->ads->setListener(std::move(l));
}

// ---------------------------------------------------------------------------------- start-up

void AdMobManager::Init() {
  // The flag is raised before any work, so a repeated Init makes no second set of banners and does
  // not set up the store again.
  if (isInit) return;
  isInit = true;
  eng::Log("admob manager init");
  // Getting the service first also fills empty ad unit ids, through backends(), should Awake not
  // have done it; the calls below read them.
  AdsService* a = ads();
  banner = a->createBanner(serviceCall("Init", {"createBanner", "banner", MY_BANNERS_AD_UNIT_ID}),
                           BannerSize::Standard, MY_BANNERS_AD_UNIT_ID);
  banner2 = a->createBanner(serviceCall("Init", {"createBanner", "banner2", MY_BANNERS_AD_UNIT_ID}),
                            BannerSize::MediumRectangle, MY_BANNERS_AD_UNIT_ID);
  a->loadBanner(serviceCall("Init", {"loadBanner", "banner"}), banner);
  a->loadBanner(serviceCall("Init", {"loadBanner", "banner2"}), banner2);
  // Play starts with the standard banner shown and the medium rectangle loaded but hidden.
  a->setBanners(serviceCall("Init", {"setBanners", true, false}), banner, true, banner2, false);

  a->createInterstitial(serviceCall("Init", {"createInterstitial", MY_INTERSTISIALS_AD_UNIT_ID}),
                        MY_INTERSTISIALS_AD_UNIT_ID);
  interstitial = true;
  requestInterstitialAd();

  rewardBasedVideo = true;
  RequestRewardAd();

  games()->configure(serviceCall("Init", {"configure"}));

  // logedIn stores 1 and logedOut stores 0, so the player is signed in unasked only if the last
  // recorded change was a sign-in.
  autoLogin = eng::prefs().GetInt("autoLogin");
  if (autoLogin == 1 && !isLogin) login();

  getCountryCode();
  setBilling();
}

void AdMobManager::Update() {
  // The sign-in state can change in the service's own screens; follow it.
  bool authenticated = games()->isAuthenticated();
  // isLogin is the hub's own view and authenticated is the service's. logedIn and logedOut bring
  // the two together, so each change is announced once and not on every frame; a sign-in already
  // handled by login()'s answer is not announced again.
  if (authenticated && !isLogin) {
    tellServiceAnswer(ServiceRecord::SignedIn, games()->playerDisplayName(), true);
    logedIn();
  } else if (isLogin && !authenticated) {
    tellServiceAnswer(ServiceRecord::SignedOut, "", true);
    logedOut();
  }
  // The first sign-in's saved-game offer, held back while a game was on, comes once it is over.
  if (chooserAfterGame_ && connectCheck() && !inAGame() && !eng::world().sceneChangePending()) {
    chooserAfterGame_ = false;
    offerSavedGame();
  }
  // This runs last because the steps above may start the look for a saved game, which raises
  // checkingSavedGame_; the waiting press then sees it in the same frame and holds back.
  carryOutAfterSignIn();
}

bool AdMobManager::inAGame() const {
  // The remembered controller counts only while it exists, is not about to be destroyed and is
  // active. Otherwise the scene is searched again, so a stale reference costs a search but gives
  // no wrong answer.
  if (gameSeen_ && !gameSeen_->destroyPending() && gameSeen_->activeInHierarchy()) return true;
  for (const char* name : kModeControllers)
    if (eng::GameObject* o = eng::Find(name)) {
      gameSeen_ = o;
      return true;
    }
  return false;
}

// The argument is ignored: the controllers present get the same notice whether the app is pausing
// or coming back.
void AdMobManager::OnApplicationPause(bool) {
  for (const char* name : kModeControllers) sendIfPresent(name, Notice::appPause);
}

void AdMobManager::OnApplicationQuit() {
  // Without this test, ads() would make the whole set of services just to shut them down.
  if (!backends_) return;
  AdsService* a = ads();
  if (banner) a->destroyBanner(serviceCall("OnApplicationQuit", {"destroyBanner", "banner"}), banner);
  if (banner2) a->destroyBanner(serviceCall("OnApplicationQuit", {"destroyBanner", "banner2"}), banner2);
  if (interstitial) a->destroyInterstitial(serviceCall("OnApplicationQuit", {"destroyInterstitial"}));
  // Cleared handles make a second call destroy nothing.
  banner = banner2 = 0;
  interstitial = false;
}

// Sets countryCode to "kr", "jp" or "en". Off the phone, with no locale to ask, or when asking
// throws, the previous value is kept.
void AdMobManager::getCountryCode() {
  if (!onPhone()) return;
  const auto& ask = eng::world().app.localeCountry;
  if (!ask) return;  // no locale to ask: the code stays as it was
  std::string country;
  try {
    country = ask();
  } catch (const std::exception& e) {
    eng::Log(std::string("getCountryCode: ") + e.what());
    return;
  }
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(country.begin(), country.end(), country.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // A match anywhere in the text is enough, so "KR" and "ko_KR" both give "kr". Text with neither
  // code, the empty string included, ends as "en".
  if (country.find("kr") != std::string::npos)
    countryCode = "kr";
  else if (country.find("jp") != std::string::npos)
    countryCode = "jp";
  else
    countryCode = "en";
}

// ---------------------------------------------------------------------------------- banners

void AdMobManager::bannerShow() {
  if (!onPhone()) return;
  // Passes no state for the second banner, whereas bannerShow_1 explicitly asks for it to be
  // hidden.
  ads()->setBanners(serviceCall("bannerShow"), banner, true, banner2, std::nullopt);
}

void AdMobManager::bannerShow_1() {
  if (!onPhone()) return;
  ads()->setBanners(serviceCall("bannerShow_1"), banner, true, banner2, false);
}

void AdMobManager::bannerShow_2() {
  if (!onPhone()) return;
  ads()->setBanners(serviceCall("bannerShow_2"), banner, false, banner2, true);
}

void AdMobManager::bannerHide() {
  if (!onPhone()) return;
  ads()->setBanners(serviceCall("bannerHide"), banner, false, banner2, false);
}

// ---------------------------------------------------------------------------------- interstitial

void AdMobManager::ShowInterstitialAd() {
  // The arcade always hears "nextStage": at once when no advert can be shown, else when it closes.
  if (!IsInterstisialsAdReady) {
    // No load result has come since the last advert opened, or none at all yet, so the game goes
    // on with just the standard banner.
    bannerShow_1();
    sendIfPresent("AcadeManager", Notice::nextStage);
    return;
  }
  // Each ask comes at a game's end (a replay, the way home, an arcade stage's panel).
  const int games = readCounter("adGames");
  // With a threshold of 3, stored counts 0, 1 and 2 are too soon and become 1, 2 and 3; the fourth
  // ask reads 3 and may show an advert. The count then stops rising, so the wait applies only
  // before the first one.
  const bool tooSoon = games < ads()->gamesBeforeFirstInterstitial();
  if (tooSoon) eng::prefs().SetInt("adGames", games + 1);
  // The ready flag is also raised by a failed load, so the network is asked here whether there is
  // really an advert. If nothing can be shown, a new load is requested for a later ask.
  if (tooSoon || !onPhone() || !ads()->isInterstitialLoaded()) {
    requestInterstitialAd();
    bannerShow_1();
    sendIfPresent("AcadeManager", Notice::nextStage);
    return;
  }
  ads()->showInterstitial(serviceCall("ShowInterstitialAd"));
  bannerHide();
  // Reset only on the path that shows an advert; the early returns leave the play time running.
  Vars::playTime = 0;
}

void AdMobManager::requestInterstitialAd() {
  ads()->loadInterstitial(serviceCall("requestInterstitialAd"));
}

// Makes the same request as requestInterstitialAd; only the name given to serviceCall differs.
void AdMobManager::LoadInterstitialAd() {
  ads()->loadInterstitial(serviceCall("LoadInterstitialAd"));
}

// ---------------------------------------------------------------------------------- rewarded video

void AdMobManager::RequestRewardAd() {
  // The answer comes later through the listener: rewardLoaded raises isRewardLoaded and tells the
  // screens to enable their button.
  ads()->loadReward(serviceCall("RequestRewardAd", {MY_REWARD_AD_UNIT_ID}), MY_REWARD_AD_UNIT_ID);
}

void AdMobManager::rewardAdsShow() {
  // Asks the network itself and not the isRewardLoaded field, which is just the hub's note of the
  // last load.
  if (!ads()->isRewardLoaded()) return;
  isRewardLoaded = false;
  // Cleared before the video starts, so a reward left from an earlier one cannot pay for a video
  // closed early.
  completedAd = false;
  ads()->showReward(serviceCall("rewardAdsShow"));
}

void AdMobManager::continueGame() {
  // The delayed call comes after every close, so a video that earned no reward ends here.
  if (!completedAd) return;
  // One video pays once.
  completedAd = false;
  eng::GameObject* shop = eng::Find("shop");
  eng::GameObject* stages = eng::Find("SelectStagePanel");
  if (shop) shop->SendMessage(Notice::adWatchComplete, {}, eng::SendOptions::DontRequireReceiver);
  if (stages) stages->SendMessage(Notice::adWatchComplete, {}, eng::SendOptions::DontRequireReceiver);
  // If either screen is present it has received the notice and nothing is credited here; with both
  // absent, the stars are added and written to the preferences at once.
  if (!shop && !stages) {
    // The screen that asked for the video is gone; the player still watched it to the end.
    addToCounter(Vars::starCount, 30);
    eng::prefs().SetInt("star", Vars::starCount);
    eng::Log("adWatchComplete: no screen to credit, 30 stars stored");
  }
}
