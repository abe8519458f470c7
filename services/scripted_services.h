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
  std::string localPlayerImageUrl() const override { return authenticated ? playerImageUrl : ""; }
  std::string serverHost() const override { return server; }
  void authenticate(const ServiceCall& c, std::function<void(bool)> done) override;
  void showPopupsAtTop(const ServiceCall& c) override { recordServiceCall(c); }
  void postScore(const ServiceCall& c, const std::string& boardId, int64_t value) override;
  void reportProgress(const ServiceCall& c, const std::string& id, double percent,
                      std::function<void(bool)> done) override;
  void incrementAchievement(const ServiceCall& c, const std::string& id, int steps,
                            std::function<void(bool)> done) override;
  void loadPlayerCenteredScores(const ServiceCall& c, const std::string& boardId, int rows,
                                std::function<void(std::optional<int>)> done) override;
  void loadTopScores(const ServiceCall& c, const std::string& boardId, int maxRows,
                     std::function<void(std::optional<LeaderboardPage>)> done) override;
  void loadAchievements(const ServiceCall& c, const std::vector<std::string>& ids,
                        std::function<void(std::optional<std::vector<AchievementState>>)> done) override;
  void openSavedGame(const ServiceCall& c, const std::string& name, std::function<void(bool)> done) override;
  void commitSavedGame(const ServiceCall& c, const std::string& name, const std::string& description,
                       const CoverImage& cover, const std::vector<uint8_t>& data,
                       std::function<void(bool)> done) override;
  void listSavedGames(const ServiceCall& c, int maxShown,
                      std::function<void(std::optional<std::vector<SavedGameInfo>>)> done) override;
  void readSavedGame(const ServiceCall& c, const std::string& name,
                     std::function<void(std::optional<std::vector<uint8_t>>)> done) override;

  // `signin ok [NAME]|fail`: answers the sign-in under way; "ok" with none under way signs the player
  // in as the service's own screen would (the hub notices on its next frame). NAME, when given,
  // becomes the player's display name.
  std::string answerSignIn(bool ok, const std::string& name = "");
  // `signout`: the player signed out in the service's own screens.
  void signOut() override { authenticated = false; }
  std::string playerDisplayName() const override { return authenticated ? playerName : std::string(); }
  void setDisplayName(const ServiceCall& c, const std::string& name,
                      std::function<void(std::string)> done) override;
  // `scores add BOARD NAME SCORE`: another player's best score on a board.
  void addScore(const std::string& boardId, const std::string& name, int64_t score);
  // `saved put FILE`: the saved game's data as if committed from another device.
  void putSavedGame(const std::string& name, const std::vector<uint8_t>& data);

  // The whole board, ranked; players with equal scores share a rank.
  std::vector<LeaderboardRow> rankedBoard(const std::string& boardId) const;

  bool authenticated = false;
  std::string playerName = "Player";
  std::string playerImageUrl;
  std::string server;  // the games server it stands in for (none unless a test names one)
  // Steps to unlock each incremental achievement, by id; an id not here is one-shot.
  std::map<std::string, int> incrementTotals;
  // Whether the service answers at all (a test may make it fail every request).
  bool reachable = true;

  struct BoardEntry {
    std::string name;
    int64_t score = 0;
    bool isPlayer = false;
  };
  std::map<std::string, std::vector<BoardEntry>> boards;
  std::map<std::string, AchievementState> achievements;
  struct SavedGame {
    SavedGameInfo info;
    std::vector<uint8_t> data;
  };
  // Saved games by name; lastCommitted names the one the game wrote last (empty: none yet).
  std::map<std::string, SavedGame> savedGames;
  std::string lastCommitted;

 private:
  AchievementState& achievement(const std::string& id);
  std::function<void(bool)> pendingSignIn_;
  std::set<std::string> opened_;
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
