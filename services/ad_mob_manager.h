#pragma once
// The services hub: the one object that lives through every scene and talks to the outside
// services (adverts, games service, store). It forwards the app's pause notices to the mode
// controller present and reads the country code once. Every other part reaches it through Instance().
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/screens/saved_game_chooser.h"
#include "services/service_backends.h"
#include "state/singleton.h"

class AdMobManager : public Singleton<AdMobManager> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* continueGame = "continueGame";
    static constexpr const char* saveGame = "saveGame";
    static constexpr const char* showSavedGames = "ShowSavedGamesUI";
    static constexpr const char* changeDisplayName = "changeDisplayName";
    static constexpr const char* showAchievement = "showAchivement";
  };
  // What it tells the shop, the stage list and the mode controllers, by these names.
  struct Notice {
    static constexpr const char* adWatchComplete = "adWatchComplete";
    static constexpr const char* enableAdBtn = "enableAdBtn";
    static constexpr const char* nextStage = "nextStage";
    static constexpr const char* appPause = "APP_PAUSE";
    static constexpr const char* purchaseComplete = "puchaseComplete";
    static constexpr const char* purchaseFailed = "puchaseFailed";
    static constexpr const char* purchaseCancel = "puchaseCancel";
  };

  bool isFirst = false;
  bool isLogin = false;
  std::string leaderBoardId;
  std::string allLeaderBoardId;
  std::string allPointBoardId;
  std::string arcadeLeaderBoardId;
  std::array<std::string, 26> achivementIds;
  std::string Screenshot;  // not used
  bool isAutoSave = false;
  std::string loadData;
  std::string MY_BANNERS_AD_UNIT_ID;
  std::string MY_INTERSTISIALS_AD_UNIT_ID;
  std::string MY_REWARD_AD_UNIT_ID;
  int banner = 0;  // handles of the advert service; 0 while not made
  int banner2 = 0;
  bool interstitial = false;  // made
  bool IsInterstisialsAdReady = false;
  // An interstitial covers the screen (from its opening to its close); a level's goals wait for it.
  bool interstitialOnScreen = false;
  bool rewardBasedVideo = false;  // taken from the advert service
  bool isInit = false;
  int autoLogin = 0;
  bool isRewardLoaded = false;
  bool completedAd = false;
  std::string countryCode;
  // The store's handles; the hub counts as initialised when both are set. Per hub rather than static,
  // so that each world (a test) starts with a store of its own.
  bool storeController = false;
  bool extensionProvider = false;
  std::string productId1;
  std::string productId2;
  std::string productId3;
  bool isInited = false;  // not used
  eng::Ref<eng::GameObject> receiveObj;
  eng::Ref<eng::GameObject> messageReceiver;  // not used

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // --- start-up and adverts
  void Init();
  void bannerShow();
  void bannerShow_1();
  void bannerShow_2();
  void bannerHide();
  void ShowInterstitialAd();
  void requestInterstitialAd();
  void LoadInterstitialAd();
  void RequestRewardAd();
  bool isRewardAdsReady() const { return isRewardLoaded; }
  void rewardAdsShow();
  void continueGame();
  void getCountryCode();

  // --- sign-in, leaderboards, achievements
  void login();
  // A sign-in asked for by something the player pressed: once signed in (and the first sign-in's
  // saved-game chooser, offered only when a saved game exists, closed), the message is sent once to
  // the object named `target`, so the press is not lost. A later press replaces an earlier one; a
  // refused sign-in, a picked game's load or leaving the scene forgets it.
  void loginThen(const std::string& target, const std::string& message);
  void logedIn();
  void logedOut();
  bool connectCheck();
  void submitScore(int boardId, int score);
  void submitArcadeScore(int score);
  void submitPoint(const std::string& code, int point);
  void achivementComplete(int index);
  void loadMultiRank();
  void showLeaderBoard();
  void showAllLeaderBoard();
  void showArcadeLeaderBoard();
  void showPointBoard();
  void showAchivement();
  // The settings' CHANGE: the name dialog with the present name; a new name goes to the games
  // service, and the player is told whether it took it. Signed out, it signs in first.
  void changeDisplayName();
  static const UserProfile* FindUser(const std::vector<UserProfile>& users, const std::string& userid);

  // --- cloud saved game
  void saveGame();
  void autoSaveGame();
  void ShowSavedGamesUI();
  void setLoadData();
  std::vector<uint8_t> GetBytes() const;
  std::string GetString(const std::vector<uint8_t>& bytes) const;

  // --- star packs
  void setBilling();
  bool IsInitialized() const { return storeController && extensionProvider; }
  void Puchase(int idx, eng::GameObject* receiver);
  void BuyProductID(const std::string& productId);
  void RestorePurchase();
  void puchaseComplete();
  void puchaseFailed();
  void puchaseCancel();

  // The outside services this hub talks to (made on first use).
  GamesService* games();
  AdsService* ads();
  StoreService* store();
  RoomService* rooms();

 private:
  ServiceBackends& backends();
  void applyConfig(const ServiceConfig& c);
  void listenToAds();
  void commitSave(const char* op);
  CoverImage coverPicture();
  // Opens and reads a saved game: its record's text, or none.
  void readSaved(const std::string& name, std::function<void(std::optional<std::string>)> done);
  // The picked saved game is read, then the player is asked whether it replaces the device's.
  void askBeforeLoad(const std::string& name, eng::Ref<SavedGameChooser> screen);
  void carryOutAfterSignIn();
  // The first sign-in's saved-game chooser, once per device ("loadGame").
  void offerSavedGame();
  // A mode controller is in the scene: a game is on.
  bool inAGame() const;
  // The controller last found: while it is still there, no search of the scene (asked every frame
  // while a saved-game offer waits for the game to end).
  mutable eng::Ref<eng::GameObject> gameSeen_;
  void openBoard(const char* op, const std::string& boardId, const char* boardName);
  void showUnlocked(int index);
  // Stars of a pack by product id; 0 for an unknown id.
  int starsOfProduct(const std::string& productId) const;
  void grantWithoutReceiver(const std::string& productId);
  void OnInitialized(const std::map<std::string, std::string>& prices);
  void OnInitializeFailed(const std::string& reason);
  void ProcessPurchase(const std::string& productId);
  void OnPurchaseFailed(const std::string& productId, const std::string& reason);

  // Shared so that the engine's copy of a component stays possible; a hub is never copied in play.
  std::shared_ptr<ServiceBackends> backends_;
  // The product asked of the store and not yet answered; empty when none.
  std::string purchaseUnderWay_;
  // What waits for the sign-in (loginThen); empty message while nothing does. Only on the scene it
  // was pressed in (by build index).
  std::string afterSignInTarget_, afterSignInMessage_;
  int afterSignInScene_ = -1;
  // The first sign-in asked whether a saved game exists; what was pressed waits for the answer.
  bool checkingSavedGame_ = false;
  // The first sign-in came during a game: its saved-game offer waits for the game's end.
  bool chooserAfterGame_ = false;
};
