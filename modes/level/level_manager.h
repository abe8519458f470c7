#pragma once
// The level mode's controller: the play core with a level's own layout, chains, speeds, rising rows
// and added cells, two goals, the clear with its bonus and the result panel, and the review prompt.
// Its operations live in a few files, one concern each (level_manager_*.cpp here).
#include <string>
#include <vector>

#include "core/play_core.h"
#include "core/rules/board.h"
#include "modes/level/level_rule.h"

class missionManager;

class LevelManager : public eng::ComponentT<LevelManager, PlayCore> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg : PlayCore::Msg {
    static constexpr const char* closeReview = "closeReview";
    static constexpr const char* removePreview = "removePreview";
  };

  eng::Ref<missionManager> mManager;
  int stageNum = 1;
  float maxSpeed = 0.06f;
  int upCount = 0;
  int createCount = 0;
  int speedUpCount = 0;
  bool isShowPreview = false;
  eng::Ref<eng::GameObject> missionPreview;
  eng::Ref<eng::UILabel> stageTxt;
  eng::Ref<eng::UILabel> clearTxt;
  std::vector<eng::Ref<eng::UISprite>> clearImgArr;
  int lastLine = -1;
  int checkLine = 0;
  bool isFirstStage = false;
  eng::Ref<eng::GameObject> breakEffect;
  eng::Ref<eng::GameObject> nextBtn;
  eng::Ref<eng::GameObject> pauseObj;
  eng::Ref<eng::UILabel> continueLevelTxt;
  eng::Ref<eng::GameObject> reviewPanel;
  bool isReview = false;

  // The rules of the level being played, read from its text at the reset.
  LevelRule rule;
  // A level is on the board (its text was loaded and its reset ran).
  bool levelReady = false;

  void Start() override;
  void Update() override;

  // --- the play core's steps
  eng::Routine lockOpens() override;
  eng::Routine rowGoes(int row) override;
  void cellGoes(int row, int col) override;
  eng::Routine lockCloses() override;
  bool rowsStayMarked() const override { return true; }
  const rules::ScoreTable& scoreTable() const override { return rules::kLevelScore; }
  void pieceLanded() override;
  void makeMoveBlock() override;
  void gameReset() override;
  void showContinueOffer() override;
  void showGameOver() override;
  eng::Routine continueRemove() override;
  void devKeys(const eng::Input& in) override;
  void backKey() override;
  bool playHeld() const override { return isShowPreview; }
  void pauseGame() override;
  void APP_PAUSE() override;
  void replayGame() override;
  const char* homeScene() const override { return "StageSelect"; }

  // --- level start and reset (level_manager.cpp)
  void gameInit();
  bool loadLevel(int stage);
  void loadLevelMsg(int stage);
  void setMission();
  void removePreview();
  // Starts the goal preview's three seconds once no interstitial covers the screen.
  void startPreviewClock();
  void speedup();
  void speeddown();
  // The start delay of the level, never below its shortest one.
  float startDelay() const;

  // --- lock, clears and chains (level_manager_lock.cpp)
  // The settle rule (the model's) for one cell of a pass, on the model of the well being settled.
  void getPosotion(Block_BG* block, int x, int y, int down, bool isRemove);
  void lineUp();
  void makeBlock();
  // Empties a cell that leaves the board, telling the goals panel its look.

  // --- clear, next level and review (level_manager_clear.cpp)
  eng::Routine levelClear();
  void startLevelClear();
  // The result panel of a cleared or failed level: its picture, the level's number and the score (the
  // word is kept in resultTxt, not shown again under the picture that says it).
  void showLevelResult(const std::string& picture, const char* word);
  // The result's "LEVEL N" line (the last level's result says that every level is cleared instead).
  void showLevelRow(bool on);
  void nextStage();
  eng::Routine next();
  void startNext();
  void adSpacing();
  void showReview();
  void reviewYes();
  void reviewNo();
  void closeReview();

  // Working values of one lock pass.
  int getScore = 0;
  int fillLine = 0;
  int startFillLine = -1;
  std::vector<int> lineNumArr;
  // `next` is under way (a second press of the button must not skip a level).
  bool nextRunning = false;
  // The goal preview is up and its three seconds have not started (an advert covers it).
  bool previewWaiting = false;

 private:
  // A pass's settle: the well as the model, and as drawn before it.
  rules::Board settling_, settleBefore_;
};
