/*
 * Answers requests to absent games, advert and store services with a failure before the call
 * returns. The games calls go through refuse, which tests the callback and hands the answer to
 * deliver; the adverts and the store keep a listener instead and answer through its failure
 * callbacks. deliver runs an answer under the world's guarded when there is a world, and directly
 * when there is none.
 */
#include "services/unavailable_services.h"

#include "engine/world.h"

namespace {
// The answers passed in capture locals by reference, so they have to run before the calling method
// returns; one kept for a later frame would hold dangling references. Without a world the label
// goes unused and an exception from the callback reaches the caller.
template <class F>
void deliver(const char* what, F&& f) {
  if (eng::hasWorld())
    eng::world().guarded(what, std::forward<F>(f));
  else
    f();
}
}  // namespace

void UnavailableGames::authenticate(const ServiceCall&, std::function<void(bool)> done) {
  if (done) deliver("sign-in answer", [&] { done(false); });
}

namespace {
// Every answer is "no", given at once; an empty callback is allowed.
template <class... A, class V>
void refuse(const char* what, std::function<void(A...)>& done, V no) {
  // The same helper serves callbacks of different types: false goes to a bool callback, and
  // nullopt converts to whichever optional the callback takes. A refused list is therefore an
  // empty optional, not a list with no entries.
  if (done) deliver(what, [&] { done(no); });
}
}  // namespace

void UnavailableGames::reportProgress(const ServiceCall&, const std::string&, double,
                                      std::function<void(bool)> done) {
  refuse("achievement answer", done, false);
}

void UnavailableGames::incrementAchievement(const ServiceCall&, const std::string&, int,
                                            std::function<void(bool)> done) {
  refuse("achievement answer", done, false);
}

void UnavailableGames::loadPlayerCenteredScores(const ServiceCall&, const std::string&, int,
                                                std::function<void(std::optional<int>)> done) {
  refuse("leaderboard answer", done, std::nullopt);
}

void UnavailableGames::loadTopScores(const ServiceCall&, const std::string&, int,
                                     std::function<void(std::optional<LeaderboardPage>)> done) {
  refuse("leaderboard answer", done, std::nullopt);
}

void UnavailableGames::loadAchievements(
    const ServiceCall&, const std::vector<std::string>&,
    std::function<void(std::optional<std::vector<AchievementState>>)> done) {
  refuse("achievements answer", done, std::nullopt);
}

void UnavailableGames::openSavedGame(const ServiceCall&, const std::string&, std::function<void(bool)> done) {
  refuse("saved game open", done, false);
}

void UnavailableGames::commitSavedGame(const ServiceCall&, const std::string&, const std::string&,
                                       const CoverImage&, const std::vector<uint8_t>&,
                                       std::function<void(bool)> done) {
  refuse("saved game commit", done, false);
}

void UnavailableGames::listSavedGames(const ServiceCall&, int,
                                      std::function<void(std::optional<std::vector<SavedGameInfo>>)> done) {
  refuse("saved games answer", done, std::nullopt);
}

void UnavailableGames::readSavedGame(const ServiceCall&, const std::string&,
                                     std::function<void(std::optional<std::vector<uint8_t>>)> done) {
  refuse("saved game read", done, std::nullopt);
}

void UnavailableAds::loadInterstitial(const ServiceCall&) {
  // The stored callback is passed on as an lvalue, not moved out, so a later load can report its
  // failure again.
  if (listener_.interstitialFailed) deliver("interstitial failed", listener_.interstitialFailed);
}

void UnavailableAds::loadReward(const ServiceCall&, const std::string&) {
  if (listener_.rewardFailed) deliver("rewarded video failed", listener_.rewardFailed);
}

void UnavailableStore::initialize(const ServiceCall&, const std::vector<std::string>&, StoreListener l) {
  // Stored before the failure is reported, because purchase reads the same listener later and l is
  // moved from after this line.
  listener_ = std::move(l);
  if (listener_.initializeFailed)
    deliver("store start", [&] { listener_.initializeFailed("PurchasingUnavailable"); });
}

void UnavailableStore::purchase(const ServiceCall&, const std::string& productId) {
  // Without an earlier initialize, or with this callback left empty, the purchase ends without a
  // report.
  if (listener_.purchaseFailed)
    deliver("purchase answer", [&] { listener_.purchaseFailed(productId, "PurchasingUnavailable"); });
}
