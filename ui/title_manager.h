#pragma once
// The title menu: starts the modes, keeps the sound, music and handedness settings, opens the star
// shop, the leaderboards, the achievements and the cloud saves, links to the store, and leaves the
// app after a confirmation. Panels stay in the scene: hidden far to the left, shown at the origin.
#include "engine/component.h"
#include "engine/ui/widget.h"

class TitleManager : public eng::ComponentT<TitleManager> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* cancel = "cancel";
    static constexpr const char* exit = "exit";
    static constexpr const char* quit = "quit";
    static constexpr const char* startGame = "startGame";
    static constexpr const char* levelGame = "levelGame";
    static constexpr const char* arcadeGame = "arcadeGame";
    static constexpr const char* battleGame = "battleGame";
    static constexpr const char* replaysScreen = "replaysScreen";
    static constexpr const char* battleClick = "battleClick";
    static constexpr const char* selectLeaderBoard = "selectLeaderBoard";
    static constexpr const char* openSetting = "openSetting";
    static constexpr const char* closeSetting = "closeSetting";
    static constexpr const char* review = "review";
    static constexpr const char* openKeys = "openKeys";
    static constexpr const char* closeKeys = "closeKeys";
  };

  eng::Ref<eng::UISprite> sndBtn;
  eng::Ref<eng::UISprite> bgmBtn;
  // The ghost piece toggle: preference "ghost", 1 shown; off until the player turns it on.
  eng::Ref<eng::UISprite> ghostBtn;
  eng::Ref<eng::UISprite> leftBtn;
  eng::Ref<eng::UISprite> rightBtn;
  // The settings' name row: the display name on the boards and in battles, and its CHANGE button.
  eng::Ref<eng::UILabel> nameTxt;
  eng::Ref<eng::GameObject> exitPanel;
  eng::Ref<eng::GameObject> shopPanel;  // the shop's template
  eng::Ref<eng::GameObject> bg;
  eng::Ref<eng::GameObject> blind;
  eng::Ref<eng::GameObject> settingPanel;
  bool isSet = false;
  bool isExit = false;
  eng::Ref<eng::GameObject> selectRankPanel;
  bool isSelectLeaderBoard = false;
  bool isShop = false;
  eng::Ref<eng::UILabel> starCountTxt;
  // The reset asks first: a confirmation over the settings panel.
  eng::Ref<eng::GameObject> resetPanel;
  bool isReset = false;
  // The keys panel (KeysPanel) over the settings.
  eng::Ref<eng::GameObject> keysPanel;
  bool isKeys = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- button handlers
  void startClick();
  void levelClick();
  void arcadeClick();
  void battleClick();
  void replaysClick();
  void settingClick();
  void closeSettingClick();
  void setSound();
  void setBgm();
  void setGhost();
  void setRight();
  void setLeft();
  void changeName();
  void reviewClick();
  void moreGame();
  void CreateNewSnapshot();
  void ShowSavedGamesUI();
  void selectLeaderBoard();
  void leaderBoardClick();
  void arcadeLeaderBoardClick();
  void closeSelectLeaderBoard();
  void achivementClick();
  void openShop();
  void shopCloseBtn();
  void exitGame();
  void noClick();
  void yesClick();
  void reset();
  void resetAskClick();
  void resetCancelClick();
  void keysClick();
  void closeKeysClick();

  // --- what the handlers call, some of them 0.3 s later by name
  void startGame();
  void levelGame();
  void arcadeGame();
  void battleGame();
  void replaysScreen();
  void openSetting();
  void closeSetting();
  void openKeys();
  void closeKeys();
  void review();
  void showAllRank();
  void cancel();
  // The exit question closes if it is open (a promotion in it was followed).
  void cancelExit();
  void exit();
  void quit();
  void setSndBtn();
  void setBgmBtn();
  void setGhostBtn();
  void setHandBtn();
  void setNameTxt();

 private:
  void clickThen(const char* method);
  bool leaving_ = false;
};
