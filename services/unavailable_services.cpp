#include "services/unavailable_services.h"

#include "engine/world.h"

namespace {
template <class F>
void deliver(const char* what, F&& f) {
  if (eng::hasWorld())
    eng::world().guarded(what, std::forward<F>(f));
  else
    f();
}
}  // namespace

void UnavailableGames::authenticate(const ServiceCall&, std::function<void(bool)> done) {
  deliver("sign-in answer", [&] { done(false); });
}

void UnavailableGames::loadPlayerCenteredScores(const ServiceCall&, const std::string&, int,
                                                std::function<void(std::optional<int>)> done) {
  deliver("leaderboard answer", [&] { done(std::nullopt); });
}

void UnavailableGames::openSavedGame(const ServiceCall&, const std::string&, std::function<void(bool)> done) {
  deliver("saved game open", [&] { done(false); });
}

void UnavailableGames::commitSavedGame(const ServiceCall&, const std::string&, const std::string&,
                                       const std::vector<uint8_t>&, const std::vector<uint8_t>&,
                                       std::function<void(bool)> done) {
  deliver("saved game commit", [&] { done(false); });
}

void UnavailableGames::showSavedGamesChooser(const ServiceCall&, const std::string&, int,
                                             std::function<void(std::optional<std::string>)> done) {
  deliver("saved game chooser", [&] { done(std::nullopt); });
}

void UnavailableAds::loadInterstitial(const ServiceCall&) {
  if (listener_.interstitialFailed) deliver("interstitial failed", listener_.interstitialFailed);
}

void UnavailableAds::loadReward(const ServiceCall&, const std::string&) {
  if (listener_.rewardFailed) deliver("rewarded video failed", listener_.rewardFailed);
}

void UnavailableStore::initialize(const ServiceCall&, const std::vector<std::string>&, StoreListener l) {
  listener_ = std::move(l);
  if (listener_.initializeFailed)
    deliver("store start", [&] { listener_.initializeFailed("PurchasingUnavailable"); });
}

void UnavailableStore::purchase(const ServiceCall&, const std::string& productId) {
  if (listener_.purchaseFailed)
    deliver("purchase answer", [&] { listener_.purchaseFailed(productId, "PurchasingUnavailable"); });
}
