#pragma once
// The play core that every mode controller is built on: the well and its drawn cells, the pieces and
// their draws, movement, rotation with its shifts, gravity and the fall timer, the touch pad, the keys
// and the held-direction repeat, hold, pause, the continue offer and its payment, the star shop and
// the effect layer. A controller derives from it (eng::ComponentT<Mode, PlayCore>), inherits its
// table (TypeBuilder::inherit(PlayCore::Type())) and overrides the named steps below; nothing else
// of the core is meant to be copied.
#include <functional>
#include <string>
#include <vector>

#include "core/grid.h"
#include "core/rules/board.h"
#include "core/rules/scoring.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/ui/widget.h"

class Block_BG;
class MoveBlock;

class PlayCore : public eng::Component {
 public:
  // The core's own fields and messages, for the controllers' tables to inherit.
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* gameReset = "gameReset";
    static constexpr const char* pauseGame = "pauseGame";
    static constexpr const char* resumeGame = "resumeGame";
    static constexpr const char* goHome = "goHome";
    static constexpr const char* replayGame = "replayGame";
  };

  // --- board, timers and pieces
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
  eng::Ref<eng::UILabel> scoreTxt;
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
  eng::Ref<eng::GameObject> scoreEffect;
  bool isSnd = true;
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
  // The keys of the game, shown on the pause panel.
  eng::Ref<eng::UILabel> keyLegend;

  // ======== the steps a mode overrides ========
  // Whether a well value blocks a piece's move and the spawn (the turn always tests above 0).
  virtual bool occupied(int value) const { return value > 0; }
  // Whether squares above the top row count as free for a move (the turn always lets a piece reach
  // one row above the well).
  virtual bool aboveWellFree() const { return true; }
  // The spawn test, on the piece where it stands after a spawn or a swap from hold; a blocked piece
  // tops out.
  virtual void checkEnd();
  virtual void topOut() { gameOver(); }
  // The piece cannot fall further: by default the lock routine starts.
  virtual void pieceLanded() { startParkBlock(); }
  // The lock routine, started through startParkBlock (the "parkBlock" message), written once
  // (play_core_lock.cpp): lockOpens, rowGoes for each full row bottom up, lockCloses. By default
  // these are the whole-row lock, whose steps follow; the level mode clears in passes instead.
  virtual eng::Routine parkBlock();
  virtual eng::Routine lockOpens();
  virtual eng::Routine rowGoes(int row);
  virtual eng::Routine lockCloses();
  // Whether a row that goes stays in the well, marked, until the lock settles all of them at once.
  virtual bool rowsStayMarked() const { return false; }
  // What a lock scores in this mode.
  virtual const rules::ScoreTable& scoreTable() const = 0;
  // The piece locks: the hold switched off, the piece written into the well.
  virtual void pieceLocks();
  // Each cell of a full row as the row goes: its effect.
  virtual void cellGoes(int row, int col);
  // The row leaves the well and the rows above come down, after the row's points were counted.
  virtual eng::Routine takeRow(int row);
  // After a row's sound and pause.
  virtual void rowTaken() {}
  // The clear of this lock: `rows` rows whose points add up to `points`.
  virtual void clearScored(int rows, long long points) {}
  // After the last pause: the next piece.
  virtual void lockEnds() { makeMoveBlock(); }
  // The spawn of the next piece (the core's spawn ends with the spawn test).
  virtual void makeMoveBlock();
  // A new round: the mode's own reset of the well, the goals and the timers.
  virtual void gameReset() = 0;
  // The end of a game: counts the offer and either offers a paid continue or shows the result.
  virtual void gameOver();
  // The continue offer on screen (the core's panel), and the final result when none is made.
  virtual void showContinueOffer();
  virtual void showGameOver() = 0;
  // What the paid continue does to the well, as a routine; the core has moved the piece out of view,
  // closed the offer and cleared isContinued first.
  virtual eng::Routine continueRemove() = 0;
  // The keys: the developer shortcuts (only with developer keys on) and the back key.
  virtual void devKeys(const eng::Input& in);
  virtual void backKey();
  // The play part of the frame tick stands still (a preview on screen)...
  virtual bool playHeld() const { return false; }
  // ... or only the fall timer and the pad reading do (bombs in flight).
  virtual bool fallHeld() const { return false; }
  // Round flow around the core's panels.
  virtual void pauseGame();
  virtual void APP_PAUSE();
  virtual void replayGame();
  virtual void goHome();
  virtual const char* homeScene() const { return "Title"; }

  // --- engine
  void Awake() override;
  void Update() override;
  // The frame tick before the ghost follows the piece.
  void tick();
  void OnApplicationPause(bool paused) override;

  // --- board (play_core_board.cpp)
  void makeStage();
  Block_BG* getGrid(eng::Vec3 point) const;
  void setPos();
  // The drawn cell [r, c], or null outside the well.
  Block_BG* cell(int r, int c) const;
  // The value of grid[r][c]; 0 outside the well.
  int gridAt(int r, int c) const;
  // Every cell of row r holds a value that blocks (`occupied`): the full-row test of every lock.
  bool rowFull(int r) const;
  bool inWell(int r, int c) const { return r >= 0 && r < h && c >= 0 && c < w; }
  // Board position of the centre of cell [r, c].
  eng::Vec3 cellPos(int r, int c) const;
  // Fills a cell (value 1 and the colour) or empties it (value 0, no colour, no chains).
  void fillCell(int r, int c, int look);
  void clearCell(int r, int c);
  // Writes the falling piece into the well where it stands (value 1, the piece's colour); squares
  // above the well are dropped. The squares written go to `written`, in the order of writing; the
  // answer is how many were dropped.
  struct Square {
    int row, col, look;
  };
  int writePiece(std::vector<Square>* written = nullptr);
  // A bomb row comes in: two holes at random, every row pushed up one with the falling piece lifted
  // along, the bottom row filled with grey squares. A square of the top row cannot move up: it stays
  // and `overflow` is set. The answer is the filled columns of the new row, ascending.
  std::vector<int> pushBombRowUp(bool& overflow);

  // --- pieces, movement and gravity (play_core_pieces.cpp)
  int getRandom();
  int getRot();
  bool enableMove(eng::Vec3 point) const;
  // The same test on a model of the well (a bomb row half way up).
  bool enableMoveOn(const rules::Board& b, eng::Vec3 point) const;
  bool enableRotate() const;
  void downMoveBlock();
  void rotateBlock();
  void shiftBlock(int dir);
  void speedUp();
  void fallTimer();
  eng::Vec3 origin() const;
  void setOrigin(eng::Vec3 p);
  // Where a new piece stands: the spawn cell [17, 5], one row lower for an upright I piece.
  void placeAtSpawn();
  // The end of a round's reset: the round is on (not ended, not paused), the fall timer full and a new
  // next piece drawn, ready for the first spawn.
  void beginRound();

  // --- board events of the level and arcade modes (play_core_events.cpp)
  // Every cell moves up one row (the top row's cells stay, those from below are written over them)
  // and row 0 fills with grey cells but one gap.
  void riseRow();
  // One grey cell on top of a random column, never in the top three rows and never completing a
  // row; false when that column had no room for it this time.
  bool addCell();
  // One lock's step of both countdowns, the rising row first; each event comes when its count runs
  // out and its count starts again.
  void boardEvents(int& upCount, int lineUpEvery, int& createCount, int makeBlockEvery);

  // --- lock helpers (play_core_lock.cpp)
  void startParkBlock();
  void showScore();
  void showCombo(int n);
  // The hold button's touch area off for the lock routine.
  void lockHold();
  // The achievements of a lock that removed n rows at once, with the several-rows counters.
  void rowAchievements(int n);
  // The look of every drawn cell, before a row goes.
  IntGrid looksNow() const;
  // After the cells of `row` went: every row above falls one row, with its looks (whole rows fall;
  // nothing falls into gaps).
  void dropRowsAbove(int row);

  // --- input (play_core_input.cpp)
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
  // The back key's order while a round is on: shop, continue offer, paid clear, ended game, pause.
  void backKeyInPlay();
  // The stored hand, checked, applied to the controls.
  void loadHand(const char* who);

  // --- ghost piece (play_core_ghost.cpp)
  bool ghost = false;  // shown: the player's setting
  eng::Ref<eng::GameObject> ghostPiece;
  void loadGhost();
  // Follows the falling piece; called at the end of each frame tick.
  void updateGhost();

  // --- hold (play_core_hold.cpp)
  void hold();
  // The hold key: a hold when the button would take a touch.
  void holdKey();
  void holdEnable();
  void holdDisable();
  void hideHold();

  // --- round flow (play_core_round.cpp)
  // The end of a reset: score and row counts 0, play on, a new next piece and the first spawn.
  void startRound();
  void pauseClick();
  void resumeClick();
  void resumeGame();
  void continueClose();
  void continueOk();
  void continueGame();
  void openShop();
  void shopCloseBtn();
  void homeClick();
  void replayClick();
  void BtnClick(eng::GameObject* button);
  void startContinueRemove();
  // The end of a paid continue's routine: the new piece comes and the round goes on.
  void endContinue();
  // Asks for an interstitial with showAd set, so that the app notices of a shown advert do not pause;
  // with none shown there is nothing to ignore and showAd is cleared again.
  void askInterstitial();
  // The final screen: "GAME OVER" with its picture, the home and replay buttons, the score and best.
  void showResultPanel(int best);
  // The key legend's text from the keys as the platform binds them; HOLD only where the mode holds.
  static std::string keyLegendText(const eng::Input& in, bool withHold);
  // Shows the pause panel's key legend, sized to fit, or hides it.
  void showKeyLegend(bool on);
  // The height of the pause panel's button row: paused, or showing a result. The panel's scene says
  // where (its objects "pauseRow" and "resultRow"), so its look and its buttons stay together.
  float buttonRowY(bool result) const;

  // --- effects
  // Adds a copy of an effect template to the effect layer at a board position.
  eng::GameObject* addEffect(const eng::Ref<eng::GameObject>& tmpl, eng::Vec3 at);
  // The position of a scene object in the effect layer's space.
  eng::Vec3 inEffectSpace(const eng::GameObject* o) const;

  // The resume notice of the replay's own advert has come; showAd is cleared on the next tick.
  bool adClosing = false;
  // The paid continue's board clear is running.
  bool clearing = false;

 protected:
  // The movement test of the falling piece at `point`, on the well's values as valueAt gives them.
  bool pieceFits(eng::Vec3 point, const std::function<int(int, int)>& valueAt) const;
  // What the lock running now has cleared: rows gone (or marked) and the points they counted.
  struct LockPass {
    int rows = 0;
    long long points = 0;
  };
  LockPass lockPass_;
};

// Small scene helpers the controllers share.
namespace play {
void move(const eng::Ref<eng::GameObject>& o, float x, float y);
void setActive(const eng::Ref<eng::GameObject>& o, bool on);
void setText(const eng::Ref<eng::UILabel>& l, const std::string& t);
// A sprite at its natural size: scale 1 and the picture's own size.
void showSprite(const eng::Ref<eng::UISprite>& s, const std::string& name);
void playMusic(const std::string& name, float volume);
void stopMusic();
void pauseMusic();
void unpauseMusic();
// The screen fit every scene computes once per run (screenWid, resize, the shared state, the hub).
void fitScreenOnce();
}  // namespace play
