#pragma once
// Stand-ins for the outside services in scripted runs and tests. Every call is recorded as the
// harness event {"service": <hub operation>, "args": [...]} (state queries are not); answers wait for
// the harness commands `signin`, `signout`, `ads …` and `store …`, which call the answer methods
// below. An answer method returns an empty text, or why it cannot be given now.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/ads_service.h"
#include "services/games_service.h"
#include "services/store_service.h"

void recordServiceCall(const ServiceCall& c);

class ScriptedGames : public GamesService {
 public:
  void configure(const ServiceCall& c) override { recordServiceCall(c); }
  bool isAuthenticated() const override { return authenticated; }
  void authenticate(const ServiceCall& c, std::function<void(bool)> done) override;
  void showPopupsAtTop(const ServiceCall& c) override { recordServiceCall(c); }
  void postScore(const ServiceCall& c, const std::string&, int64_t) override { recordServiceCall(c); }
  void reportProgress(const ServiceCall& c, const std::string&, double) override { recordServiceCall(c); }
  void incrementAchievement(const ServiceCall& c, const std::string&, int) override { recordServiceCall(c); }
  void loadPlayerCenteredScores(const ServiceCall& c, const std::string&, int,
                                std::function<void(std::optional<int>)>) override {
    recordServiceCall(c);
  }
  void openSavedGame(const ServiceCall& c, const std::string& name, std::function<void(bool)> done) override;
  void commitSavedGame(const ServiceCall& c, const std::string& name, const std::string& description,
                       const std::vector<uint8_t>& coverPng, const std::vector<uint8_t>& data,
                       std::function<void(bool)> done) override;
  void showSavedGamesChooser(const ServiceCall& c, const std::string&, int,
                             std::function<void(std::optional<std::string>)>) override {
    recordServiceCall(c);
  }

  // `signin ok|fail`: answers the sign-in under way; "ok" with none under way signs the player in as
  // the service's own screen would (the hub notices on its next frame).
  std::string answerSignIn(bool ok);
  // `signout`: the player signed out in the service's own screens.
  void signOut() { authenticated = false; }

  bool authenticated = false;
  // Saved games written so far, by name.
  std::map<std::string, std::vector<uint8_t>> savedGames;

 private:
  std::function<void(bool)> pendingSignIn_;
};

class ScriptedAds : public AdsService {
 public:
  void setListener(AdsListener l) override { listener_ = std::move(l); }
  int createBanner(const ServiceCall& c, BannerSize, const std::string&) override;
  void loadBanner(const ServiceCall& c, int) override { recordServiceCall(c); }
  void setBanners(const ServiceCall& c, int top, std::optional<bool> showTop, int rect,
                  std::optional<bool> showRect) override;
  void destroyBanner(const ServiceCall& c, int banner) override;
  void createInterstitial(const ServiceCall& c, const std::string&) override;
  void loadInterstitial(const ServiceCall& c) override { recordServiceCall(c); }
  bool isInterstitialLoaded() const override { return interstitialLoaded; }
  void showInterstitial(const ServiceCall& c) override;
  void destroyInterstitial(const ServiceCall& c) override;
  void loadReward(const ServiceCall& c, const std::string&) override;
  bool isRewardLoaded() const override { return rewardLoaded; }
  void showReward(const ServiceCall& c) override;

  // `ads interstitial loaded|failed|closed`
  std::string answerInterstitial(const std::string& what);
  // `ads reward loaded|rewarded|closed`
  std::string answerReward(const std::string& what);

  std::map<int, bool> bannerVisible;
  bool interstitialCreated = false;
  bool interstitialLoaded = false;
  bool interstitialShowing = false;
  bool rewardRequested = false;
  bool rewardLoaded = false;
  bool rewardShowing = false;

 private:
  AdsListener listener_;
  int nextBanner_ = 0;
};

class ScriptedStore : public StoreService {
 public:
  void initialize(const ServiceCall& c, const std::vector<std::string>& productIds, StoreListener l) override;
  bool productAvailable(const std::string& productId) const override;
  void purchase(const ServiceCall& c, const std::string& productId) override;
  void confirmPending(const ServiceCall& c, const std::string&) override { recordServiceCall(c); }

  // `store ok|fail`: the answer to the purchase under way.
  std::string answerPurchase(bool ok);

  // The localised price texts the store reports, by product position.
  std::vector<std::string> prices = {"$ 2.9", "$ 4.9", "$ 9.9"};
  // Whether initialisation succeeds (a test may make the store unreachable).
  bool reachable = true;
  std::vector<std::string> products;
  std::string pendingPurchase;

 private:
  StoreListener listener_;
};
