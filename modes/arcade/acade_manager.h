#pragma once
// The arcade mode's controller: the play core playing numbered stages one after another, each from an
// arcade level text, with one goal (rows to clear), a bonus for the empty rows at a clear, the well
// covered and uncovered between stages, rising rows and added cells, and a score that carries over
// until the game is over. Its operations live in a few files, one concern each (acade_manager_*.cpp).
#include <vector>

#include "core/play_core.h"
#include "modes/arcade/arcade_stage.h"

class AcadeManager : public eng::ComponentT<AcadeManager, PlayCore> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg : PlayCore::Msg {
    static constexpr const char* removeBuyResult = "remvoeBuyResult";
    static constexpr const char* removeBuyResultSuccess = "remvoeBuyResultSuccess";
  };

  // --- fields the classic controller has too
  int bestScore = 0;
  eng::Ref<eng::UILabel> bestTxt;
  eng::Ref<eng::UILabel> missionCountTxt;
  // --- stages
  eng::Ref<eng::UILabel> stageTxt;
  eng::Ref<eng::UILabel> clearTxt;
  int missionCount = 0;
  int upCount = 0;
  int createCount = 0;
  std::vector<eng::Ref<eng::UISprite>> clearImgArr;
  int checkLine = 0;
  int lastLine = -1;
  bool isFirstStage = true;
  bool isCheckNext = false;
  eng::Ref<eng::GameObject> nextPanel;
  int stageNum = 1;
  eng::Ref<eng::UISprite> roundimg;
  eng::Ref<eng::UILabel> roundTxt;
  eng::Ref<eng::UISprite> roundimg2;
  eng::Ref<eng::UILabel> roundTxt2;
  eng::Ref<eng::GameObject> buyResultPanel;
  eng::Ref<eng::UILabel> buyResultTxt;

  // The stage being played, as its text gave it.
  ArcadeStage stage;
  // A stage was asked of the loader and has not come (yet).
  bool waitingStage = false;
  // A stage is cleared and waits for "nextStage" (once) to go on.
  bool awaitingNext = false;
  // A purchase result panel is up and its answer will continue the game (once).
  bool buyPending = false;

  void Start() override;

  // --- the play core's steps
  bool occupied(int value) const override { return value == 1; }
  const rules::ScoreTable& scoreTable() const override { return rules::kArcadeScore; }
  void pieceLocks() override;
  eng::Routine takeRow(int row) override;
  void rowTaken() override;
  void clearScored(int rows, long long points) override;
  void lockEnds() override;
  void gameReset() override;
  void gameOver() override;
  void showContinueOffer() override;
  void showGameOver() override;
  eng::Routine continueRemove() override;
  void devKeys(const eng::Input& in) override;
  void backKey() override;
  void replayGame() override;
  void goHome() override;

  // --- the stage cycle (acade_manager.cpp, acade_manager_stage.cpp)
  void gameInit();
  void loadLevel(int number);
  // The level text a stage plays: stages 1 to 30 their own, then 21..29, 20 over and over.
  static int textForStage(int stage);
  // The fall interval of a stage: the text's below stage 31, then 0.09 s, 0.08 s and 0.07 s.
  static float fallInterval(int stage, float startSpeed);
  // Reads the stage's values from the loader; false (and a log line) when its text lacks one.
  bool readStage();
  // A stage's start, without its spawn or reveal: what a paid continue restarts too.
  void resetStage();
  void setMission();
  bool checkClearMission();
  eng::Routine levelClear();
  void startLevelClear();
  void showNextPanel();
  void clearClick();
  void nextStage();
  eng::Routine next();
  eng::Routine showStage();
  // Bonus mark i shown (the well covered over row 18 - i) or hidden.
  void showMark(int i, bool on);

  // --- play (acade_manager_lock.cpp)
  void lineUp();
  void makeBlock();
  void updateBest();
  // Label x positions of a picture followed by a number, centred as the offer and panels place them.
  static void placeRound(const eng::Ref<eng::UISprite>& img, const eng::Ref<eng::UILabel>& txt, float imgY,
                         float txtY);

  // --- purchases and speeds (acade_manager_round.cpp)
  void speedup();
  void speeddown();
  void buyComplete();
  void buyCancel();
  void buyFailed();
  void remvoeBuyResult();
  void remvoeBuyResultSuccess();
};
