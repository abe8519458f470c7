#pragma once
// The classic mode's controller: the well, the pieces, movement and gravity, the lock routine with
// row clears and scoring, input, hold, the life of a game, the missions and the bomb exchange.
// One class; its operations live in several files, one concern each (game_manager_*.cpp here and
// in modes/classic/).
#include <string>
#include <vector>

#include "core/grid.h"
#include "core/material.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/widget.h"

class Block_BG;
class MoveBlock;

class GameManager : public eng::ComponentT<GameManager> {
 public:
  static const eng::TypeInfo& Type();

  // --- board, timers and pieces
  Material m;
  int w = 11;
  int h = 19;
  int startx = 0;
  IntGrid grid;
  float downTime = 1;
  float timer = 0;
  std::vector<std::vector<eng::Ref<Block_BG>>> blocks;
  eng::Ref<MoveBlock> moveBlock;
  eng::Ref<MoveBlock> nextBlock;
  // --- score
  int score = 0;
  int lines = 0;
  int bestScore = 0;
  eng::Ref<eng::UILabel> scoreTxt;
  eng::Ref<eng::UILabel> bestTxt;
  // --- result panel and state
  eng::Ref<eng::UILabel> resultTxt;
  eng::Ref<eng::UISprite> resultImg;
  bool isStart = false;
  bool pause = false;
  int line_2_count = 0;
  int line_3_count = 0;
  int line_4_count = 0;
  eng::Ref<eng::GameObject> bgPanel;
  eng::Ref<eng::GameObject> bgObj;
  eng::Ref<eng::GameObject> wall_r;
  eng::Ref<eng::GameObject> wall_l;
  eng::Ref<eng::GameObject> pausePanel;
  eng::Ref<eng::GameObject> homeBtn;
  eng::Ref<eng::GameObject> resumeBtn;
  eng::Ref<eng::GameObject> replayBtn;
  // --- effect templates and their layer
  eng::Ref<eng::GameObject> effect;
  eng::Ref<eng::GameObject> effectPanel;
  eng::Ref<eng::GameObject> missionEffect;
  eng::Ref<eng::GameObject> scoreEffect;
  eng::Ref<eng::GameObject> levelupEffect;
  bool isSnd = true;
  // --- mission
  int type = 2;
  int mColor = 0;
  int mConnectCount = 0;
  int mCount = 0;
  eng::Ref<eng::UILabel> missionNumTxt;
  eng::Ref<eng::UILabel> missionTypeTxt;
  eng::Ref<eng::UILabel> missionCountTxt;
  eng::Ref<eng::UISprite> missionImg;
  eng::Ref<eng::UISprite> missionLevel;
  eng::Ref<eng::UISprite> missionGuage;
  int currentNum = 0;
  bool isPark = false;
  // --- end of game
  bool gameEnd = false;
  bool showAd = false;
  eng::Ref<eng::GameObject> resultObj;
  int continueCost = 0;
  int continueTime = 0;
  // --- touch pad
  bool btnDown = false;
  float _shootingAngle = 90;
  int vec = 0;
  int touch = -1;
  eng::Vec3 pos{};
  float padPressTime = 0;
  float firstDelayTime = 0.2f;
  float delayTime = 0.05f;
  float downdelayTime = 0.03f;
  int pressNum = 0;
  eng::Ref<eng::UISprite> comboImg;
  eng::Ref<eng::GameObject> bg1;
  eng::Ref<eng::GameObject> bg2;
  eng::Ref<eng::GameObject> l_btn;
  eng::Ref<eng::GameObject> r_btn;
  eng::Ref<eng::GameObject> d_btn;
  eng::Ref<eng::GameObject> lotBtn;
  eng::Ref<eng::GameObject> boxBtn;
  eng::Ref<eng::GameObject> boxPoint;
  // --- bombs
  eng::Ref<eng::GameObject> boomEffect;
  eng::Ref<eng::GameObject> boom;
  eng::Ref<eng::GameObject> tEffect;
  bool isAttack = false;
  eng::Ref<eng::UISprite> handBtn;
  // --- continue offer
  eng::Ref<eng::GameObject> continuePanel;
  eng::Ref<eng::UISprite> continueBtn;
  eng::Ref<eng::UILabel> notReady;
  bool isContinue = false;
  bool isContinued = false;
  // --- hold
  eng::Ref<eng::GameObject> holdBtn;
  eng::Ref<MoveBlock> holdBlock;
  bool isHold = false;
  // --- star shop
  eng::Ref<eng::GameObject> shopPanel;
  bool isShop = false;
  eng::Ref<eng::UILabel> starCountTxt;
  eng::Ref<eng::UILabel> continueCostTxt;

  // --- engine
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // --- board (game_manager_board.cpp)
  void makeStage();
  Block_BG* getGrid(eng::Vec3 point) const;
  void setPos();
  // The drawn cell [r, c], or null outside the well.
  Block_BG* cell(int r, int c) const;
  // The value of grid[r][c]; 0 outside the well.
  int gridAt(int r, int c) const;
  bool inWell(int r, int c) const { return r >= 0 && r < h && c >= 0 && c < w; }
  // Board position of the centre of cell [r, c].
  eng::Vec3 cellPos(int r, int c) const;
  // Fills a cell (value 1 and the colour) or empties it, keeping both grids in step.
  void fillCell(int r, int c, int look);
  void clearCell(int r, int c);

  // --- pieces, movement and gravity (game_manager_pieces.cpp)
  int getRandom();
  int getRot();
  void makeMoveBlock();
  bool enableMove(eng::Vec3 point) const;
  bool enableRotate() const;
  void downMoveBlock();
  void rotateBlock();
  void shiftBlock(int dir);
  void checkEnd();
  void speedUp();
  void fallTimer();
  eng::Vec3 origin() const;
  void setOrigin(eng::Vec3 p);

  // --- lock, clears and scoring (game_manager_lock.cpp)
  eng::Routine parkBlock();
  void startParkBlock();
  void scoreAchievement();
  void updateBest();
  void showScore();
  void showCombo(int n);
  // Whether a lock that removed n rows is a step of the current row-count mission.
  bool countsRows(int n) const;

  // --- input (game_manager_input.cpp)
  void LEFT();
  void RIGHT();
  void DOWN();
  void UP();
  void ROTATE_PRESS();
  void PAD_RELEASE();
  void BtnBoxClick();
  void BtnBoxClickUp();
  void btnCheck();
  void setHand();
  void setButtonPos();
  void changeHand();
  void readKeys();
  void backKey();

  // --- hold (game_manager_hold.cpp)
  void hold();
  void holdEnable();
  void holdDisable();
  void hideHold();

  // --- round flow (game_manager_round.cpp)
  void gameReset();
  void pauseClick();
  void pauseGame();
  void resumeClick();
  void resumeGame();
  void APP_PAUSE();
  void gameOver();
  void continueClose();
  void continueOk();
  void continueGame();
  eng::Routine continueRemove();
  void openShop();
  void shopCloseBtn();
  void homeClick();
  void goHome();
  void replayClick();
  void replayGame();
  void BtnClick(eng::GameObject* button);

  // --- missions (modes/classic/game_manager_mission.cpp)
  void setMission();
  void missionStep(eng::Vec3 at);
  void checkClearMission();
  void setSound(eng::GameObject* button);

  // --- bombs (modes/classic/game_manager_attack.cpp)
  void attack(int num);
  eng::Routine attackUp(int num);
  void startAttackUp(int num);
  void boomBlock(Block_BG* cell);
  void boomBlockMsg(eng::GameObject* cell);

  // Adds a copy of an effect template to the effect layer at a board position.
  eng::GameObject* addEffect(const eng::Ref<eng::GameObject>& tmpl, eng::Vec3 at);
  // The position of a scene object in the effect layer's space.
  eng::Vec3 inEffectSpace(const eng::GameObject* o) const;

  // The resume notice of the replay's own advert has come; showAd is cleared on the next tick.
  bool adClosing = false;
  // The paid continue's board clear is running.
  bool clearing = false;
};
