#include "services/scripted_services.h"

#include <algorithm>

#include "engine/world.h"

void recordServiceCall(const ServiceCall& c) {
  if (eng::hasWorld()) eng::world().event({{"service", c.op}, {"args", c.args}});
}

namespace {
// Answers reach game code the way engine callbacks do: a fault is logged, never thrown further.
template <class F>
void deliver(const char* what, F&& f) {
  if (eng::hasWorld())
    eng::world().guarded(what, std::forward<F>(f));
  else
    f();
}
}  // namespace

// ------------------------------------------------------------------------------------------ games

void ScriptedGames::authenticate(const ServiceCall& c, std::function<void(bool)> done) {
  recordServiceCall(c);
  if (authenticated) {
    deliver("sign-in answer", [&] { done(true); });
    return;
  }
  pendingSignIn_ = std::move(done);
}

std::string ScriptedGames::answerSignIn(bool ok) {
  if (!pendingSignIn_) {
    if (!ok) return "no sign-in is under way";
    authenticated = true;
    return "";
  }
  auto done = std::move(pendingSignIn_);
  pendingSignIn_ = nullptr;
  if (ok) authenticated = true;
  deliver("sign-in answer", [&] { done(ok); });
  return "";
}

void ScriptedGames::openSavedGame(const ServiceCall& c, const std::string&, std::function<void(bool)> done) {
  recordServiceCall(c);
  bool ok = authenticated;
  deliver("saved game open", [&] { done(ok); });
}

void ScriptedGames::commitSavedGame(const ServiceCall& c, const std::string& name, const std::string&,
                                    const std::vector<uint8_t>&, const std::vector<uint8_t>& data,
                                    std::function<void(bool)> done) {
  recordServiceCall(c);
  bool ok = authenticated;
  if (ok) savedGames[name] = data;
  deliver("saved game commit", [&] { done(ok); });
}

// -------------------------------------------------------------------------------------------- ads

int ScriptedAds::createBanner(const ServiceCall& c, BannerSize, const std::string&) {
  recordServiceCall(c);
  int id = ++nextBanner_;
  bannerVisible[id] = false;
  return id;
}

void ScriptedAds::setBanners(const ServiceCall& c, int top, std::optional<bool> showTop, int rect,
                             std::optional<bool> showRect) {
  recordServiceCall(c);
  if (showTop && bannerVisible.count(top)) bannerVisible[top] = *showTop;
  if (showRect && bannerVisible.count(rect)) bannerVisible[rect] = *showRect;
}

void ScriptedAds::destroyBanner(const ServiceCall& c, int banner) {
  recordServiceCall(c);
  bannerVisible.erase(banner);
}

void ScriptedAds::createInterstitial(const ServiceCall& c, const std::string&) {
  recordServiceCall(c);
  interstitialCreated = true;
}

void ScriptedAds::showInterstitial(const ServiceCall& c) {
  recordServiceCall(c);
  if (!interstitialLoaded) return;
  interstitialLoaded = false;
  interstitialShowing = true;
  if (listener_.interstitialOpening) deliver("interstitial opening", listener_.interstitialOpening);
}

void ScriptedAds::destroyInterstitial(const ServiceCall& c) {
  recordServiceCall(c);
  interstitialCreated = interstitialLoaded = interstitialShowing = false;
}

void ScriptedAds::loadReward(const ServiceCall& c, const std::string&) {
  recordServiceCall(c);
  rewardRequested = true;
}

void ScriptedAds::showReward(const ServiceCall& c) {
  recordServiceCall(c);
  if (!rewardLoaded) return;
  rewardLoaded = false;
  rewardShowing = true;
}

std::string ScriptedAds::answerInterstitial(const std::string& what) {
  if (!interstitialCreated) return "no interstitial has been made (the services hub has not started)";
  if (what == "loaded") {
    interstitialLoaded = true;
    if (listener_.interstitialLoaded) deliver("interstitial loaded", listener_.interstitialLoaded);
  } else if (what == "failed") {
    interstitialLoaded = false;
    if (listener_.interstitialFailed) deliver("interstitial failed", listener_.interstitialFailed);
  } else if (what == "closed") {
    if (!interstitialShowing) return "no interstitial is on screen";
    interstitialShowing = false;
    if (listener_.interstitialClosed) deliver("interstitial closed", listener_.interstitialClosed);
  } else {
    return "ads interstitial loaded|failed|closed";
  }
  return "";
}

std::string ScriptedAds::answerReward(const std::string& what) {
  if (what == "loaded") {
    if (!rewardRequested) return "no rewarded video has been asked for (the services hub has not started)";
    rewardLoaded = true;
    if (listener_.rewardLoaded) deliver("rewarded video loaded", listener_.rewardLoaded);
  } else if (what == "rewarded") {
    if (!rewardShowing) return "no rewarded video is on screen";
    if (listener_.rewarded) deliver("rewarded video paid", listener_.rewarded);
  } else if (what == "closed") {
    if (!rewardShowing) return "no rewarded video is on screen";
    rewardShowing = false;
    if (listener_.rewardClosed) deliver("rewarded video closed", listener_.rewardClosed);
  } else {
    return "ads reward loaded|rewarded|closed";
  }
  return "";
}

// ------------------------------------------------------------------------------------------ store

void ScriptedStore::initialize(const ServiceCall& c, const std::vector<std::string>& productIds,
                               StoreListener l) {
  recordServiceCall(c);
  listener_ = std::move(l);
  if (!reachable) {
    if (listener_.initializeFailed)
      deliver("store start", [&] { listener_.initializeFailed("PurchasingUnavailable"); });
    return;
  }
  products = productIds;
  std::map<std::string, std::string> byId;
  for (size_t i = 0; i < products.size(); ++i) byId[products[i]] = i < prices.size() ? prices[i] : "";
  if (listener_.initialized) deliver("store start", [&] { listener_.initialized(byId); });
}

bool ScriptedStore::productAvailable(const std::string& productId) const {
  return !productId.empty() && std::find(products.begin(), products.end(), productId) != products.end();
}

void ScriptedStore::purchase(const ServiceCall& c, const std::string& productId) {
  recordServiceCall(c);
  pendingPurchase = productId;
}

std::string ScriptedStore::answerPurchase(bool ok) {
  if (pendingPurchase.empty()) return "no purchase is under way";
  std::string id = pendingPurchase;
  pendingPurchase.clear();
  if (ok) {
    if (listener_.processPurchase) deliver("purchase answer", [&] { listener_.processPurchase(id); });
  } else {
    if (listener_.purchaseFailed)
      deliver("purchase answer", [&] { listener_.purchaseFailed(id, "UserCancelled"); });
  }
  return "";
}
