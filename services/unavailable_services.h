/*
 * Lets screens run against the games, advert and store interfaces with nothing behind them:
 * queries say unavailable or not ready, and commands that expect no answer have empty bodies.
 * UnavailableGames holds no state, so its calls may come in any order. UnavailableAds and
 * UnavailableStore each keep a listener, set by setListener and by initialize, and a failure that
 * comes before it is set goes unreported.
 */
#pragma once
// Stand-ins for a game with no outside services: every request is answered at once and negatively
// (sign-in fails, no advert ever loads, every purchase fails), so that no screen waits for an answer.
#include "services/ads_service.h"
#include "services/games_service.h"
#include "services/store_service.h"

// isAuthenticated stays false whatever was asked before, so a caller that signs in first and
// checks afterwards sees the same result as the callback gave.
class UnavailableGames : public GamesService {
 public:
  bool available() const override { return false; }
  void configure(const ServiceCall&) override {}
  bool isAuthenticated() const override { return false; }
  void authenticate(const ServiceCall&, std::function<void(bool)> done) override;
  void showPopupsAtTop(const ServiceCall&) override {}
  // Takes no callback, so the score is dropped without a sign to the caller, unlike the progress
  // calls below.
  void postScore(const ServiceCall&, const std::string&, int64_t) override {}
  void reportProgress(const ServiceCall&, const std::string&, double,
                      std::function<void(bool)> done) override;
  void incrementAchievement(const ServiceCall&, const std::string&, int,
                            std::function<void(bool)> done) override;
  void loadPlayerCenteredScores(const ServiceCall&, const std::string&, int,
                                std::function<void(std::optional<int>)> done) override;
  void loadTopScores(const ServiceCall&, const std::string&, int,
                     std::function<void(std::optional<LeaderboardPage>)> done) override;
  void loadAchievements(const ServiceCall&, const std::vector<std::string>&,
                        std::function<void(std::optional<std::vector<AchievementState>>)> done) override;
  void openSavedGame(const ServiceCall&, const std::string&, std::function<void(bool)> done) override;
  void commitSavedGame(const ServiceCall&, const std::string&, const std::string&, const CoverImage&,
                       const std::vector<uint8_t>&, std::function<void(bool)> done) override;
  void listSavedGames(const ServiceCall&, int,
                      std::function<void(std::optional<std::vector<SavedGameInfo>>)> done) override;
  void readSavedGame(const ServiceCall&, const std::string&,
                     std::function<void(std::optional<std::vector<uint8_t>>)> done) override;
};

// The two full-screen load requests end in the listener's failure callbacks, but the show calls
// report nothing. A caller has to check isInterstitialLoaded or isRewardLoaded, both false here,
// before it waits for an advert to close.
class UnavailableAds : public AdsService {
 public:
  bool available() const override { return false; }
  // Replaces the earlier listener as a whole; a failure callback left empty in the new one is
  // skipped at the load.
  void setListener(AdsListener l) override { listener_ = std::move(l); }
  // Ids count up from 1 although no banner exists, so two banners of one caller never share an id.
  // The other banner calls ignore the id.
  int createBanner(const ServiceCall&, BannerSize, const std::string&) override { return ++nextBanner_; }
  // Silent, unlike the interstitial and reward loads: no failure callback is called for a banner.
  void loadBanner(const ServiceCall&, int) override {}
  void setBanners(const ServiceCall&, int, std::optional<bool>, int, std::optional<bool>) override {}
  void destroyBanner(const ServiceCall&, int) override {}
  void createInterstitial(const ServiceCall&, const std::string&) override {}
  void loadInterstitial(const ServiceCall&) override;
  bool isInterstitialLoaded() const override { return false; }
  void showInterstitial(const ServiceCall&) override {}
  void destroyInterstitial(const ServiceCall&) override {}
  void loadReward(const ServiceCall&, const std::string&) override;
  bool isRewardLoaded() const override { return false; }
  void showReward(const ServiceCall&) override {}

 private:
  AdsListener listener_;
  int nextBanner_ = 0;
};

// confirmPending can be empty because no purchase here reaches processPurchase, so there is no
// grant to confirm.
class UnavailableStore : public StoreService {
 public:
  bool available() const override { return false; }
  void initialize(const ServiceCall&, const std::vector<std::string>&, StoreListener l) override;
  bool productAvailable(const std::string&) const override { return false; }
  void purchase(const ServiceCall&, const std::string& productId) override;
  void confirmPending(const ServiceCall&, const std::string&) override {}

 private:
  // Empty until initialize fills it; kept afterwards because purchase takes no callback of its
  // own.
  StoreListener listener_;
};
