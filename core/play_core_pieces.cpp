// The pieces: the random draw, the spawn, the placement tests, gravity, the turn with its shifts,
// the sideways shift, the spawn test and the speed-up of the fall.
#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "core/play_core.h"
#include "core/rules/fall_speed.h"
#include "engine/world.h"

namespace {
constexpr float kStep = GRID::size;
}

eng::Vec3 PlayCore::origin() const {
  return moveBlock ? moveBlock->gameObject->localPosition : eng::Vec3{};
}

void PlayCore::setOrigin(eng::Vec3 p) {
  if (moveBlock) moveBlock->gameObject->localPosition = p;
}

// Draws again while the kind equals currentNum, so the same kind never comes twice in a row from
// here.
int PlayCore::getRandom() {
  int k;
  do {
    k = eng::random().Range(1, 8);
  } while (k == currentNum);
  currentNum = k;
  return k;
}

int PlayCore::getRot() {
  return eng::random().Range(0, 4);
}

// The waiting piece becomes the falling one before a new one is drawn into nextBlock, so the
// player gets the piece that was shown. checkEnd comes last because it tests the new piece where
// it now stands.
void PlayCore::makeMoveBlock() {
  isPark = false;
  timer = downTime;
  if (!moveBlock || !nextBlock) return;
  moveBlock->makeMoveBlock(nextBlock->blockNum, nextBlock->rotNum);
  placeAtSpawn();
  // The kind is drawn in its own statement because C++ does not fix the order in which arguments
  // are evaluated.
  int kind = getRandom();
  nextBlock->makeMoveBlock(kind, getRot());
  holdEnable();
  checkEnd();
}

void PlayCore::beginRound() {
  gameEnd = false;
  isStart = true;
  pause = false;
  timer = downTime;
  // Only the waiting piece is drawn here; the makeMoveBlock that follows in startRound turns it
  // into the first falling piece.
  if (nextBlock) {
    int kind = getRandom();
    nextBlock->makeMoveBlock(kind, getRot());
  }
}

void PlayCore::placeAtSpawn() {
  setOrigin({static_cast<float>(startx + 5 * GRID::size), static_cast<float>((h - 2) * GRID::size - 337), 0});
  // The upright I piece would reach above the well from the spawn cell.
  if (moveBlock && moveBlock->blockNum == 7 && moveBlock->rotNum >= 1 && moveBlock->rotNum <= 3)
    setOrigin(origin() - eng::Vec3{0, kStep, 0});
}

bool PlayCore::enableMove(eng::Vec3 point) const {
  return pieceFits(point, [this](int r, int c) { return gridAt(r, c); });
}

bool PlayCore::enableMoveOn(const rules::Board& b, eng::Vec3 point) const {
  return pieceFits(point, [&b](int r, int c) {
    // Cells outside the board read as empty; the limits of the well are left to pieceFits.
    return r >= 0 && c >= 0 && r < rules::kRows && c < rules::kCols ? b.at(r, c).value : 0;
  });
}

bool PlayCore::pieceFits(eng::Vec3 point, const std::function<int(int, int)>& valueAt) const {
  if (!moveBlock) return false;
  Block_BG* c = getGrid(point);
  if (!c) return false;
  const IntGrid& g = moveBlock->blockGrid;
  // The point names the pivot's cell, and dx and dy are the pivot's place inside the shape. With
  // the pivot in row 5 and dy 1, shape row 0 lies in well row 4.
  int R = c->x, C = c->y, left = C - moveBlock->dx();
  int cols = gridCols(g);
  for (int i = 0; i < gridRows(g); ++i) {
    for (int j = 0; j < cols; ++j) {
      if (g[i][j] != 1) continue;
      // The full width of the shape grid must fit, empty columns included: with w 11, a grid 4
      // wide at left 8 is refused because 12 > 11.
      if (left < 0 || left + cols > w) return false;
      int r = R + i - moveBlock->dy();
      // Rows above the well are free; a row below it cannot be stood on.
      if (r < 0) return false;
      if (r >= h && !aboveWellFree()) return false;
      if (r < h && occupied(valueAt(r, left + j))) return false;
    }
  }
  return true;
}

// Tests the turned shape in rotGrid at the present origin, so prepareRot must have run and any
// trial shift must already be applied.
bool PlayCore::enableRotate() const {
  if (!moveBlock) return false;
  Block_BG* c = getGrid(origin());
  if (!c) return false;
  const IntGrid& g = moveBlock->rotGrid;
  int R = c->x, C = c->y, left = C - moveBlock->preDx();
  int cols = gridCols(g);
  for (int i = 0; i < gridRows(g); ++i) {
    for (int j = 0; j < cols; ++j) {
      if (g[i][j] != 1) continue;
      if (left < 0 || left + cols > w) return false;
      int r = R + i - moveBlock->preDy();
      int col = left + j;
      // One row above the well (r == h) is allowed and has no cell to test; anything higher
      // refuses the turn.
      if (r > h || r < 0 || col < 0 || col >= w) return false;
      if (r <= h - 1 && gridAt(r, col) > 0) return false;
    }
  }
  return true;
}

void PlayCore::downMoveBlock() {
  // The timer restarts before any outcome, so a step asked for by the player also puts off the
  // next gravity step.
  timer = downTime;
  if (!moveBlock) return;
  eng::Vec3 o = origin();
  float b = o.y - static_cast<float>(moveBlock->centerY);
  // -337 is the height of row 0, as placeAtSpawn counts it, so a piece this low has landed without
  // a fit test.
  if (b <= -337) {
    pieceLanded();
    return;
  }
  // Above this height the piece goes down a row without asking enableMove.
  if (b > 468) {
    setOrigin(o - eng::Vec3{0, kStep, 0});
    return;
  }
  if (!enableMove(o - eng::Vec3{0, kStep, 0})) {
    pieceLanded();
    return;
  }
  setOrigin(o - eng::Vec3{0, kStep, 0});
}

void PlayCore::rotateBlock() {
  if (!moveBlock) return;
  moveBlock->prepareRot();
  if (enableRotate()) {
    moveBlock->rotate();
    return;
  }
  eng::Vec3 start = origin();
  // The origin is moved first because enableRotate reads it. A failed try leaves the piece
  // shifted, so the caller must put start back; each try counts from start, not from the one
  // before.
  auto tryAt = [&](float dx) {
    setOrigin(start + eng::Vec3{dx, 0, 0});
    if (enableRotate()) {
      moveBlock->rotate();
      return true;
    }
    return false;
  };
  if (start.x < -180) {
    if (!tryAt(kStep)) setOrigin(start);
  } else if (start.x > 0) {
    if (tryAt(-kStep)) return;
    if (moveBlock->blockNum == 7 && tryAt(-2 * kStep)) return;
    setOrigin(start);
  }
  // Columns 4 to 7: the turn is not made.
}

void PlayCore::shiftBlock(int dir) {
  if (!moveBlock) return;
  eng::Vec3 o = origin();
  if (dir > 0) {
    // wall_l bounds the +x side, matching LEFT. The wall must lie strictly beyond the target, and
    // a missing wall blocks the shift.
    if (!wall_l || !(wall_l->localPosition.x > o.x + kStep)) return;
  } else {
    if (!wall_r || !(wall_r->localPosition.x < o.x - kStep)) return;
  }
  eng::Vec3 to = o + eng::Vec3{dir * kStep, 0, 0};
  if (!enableMove(to)) return;
  if (isSnd) playSnd("snd_btn", 0.4f);
  setOrigin(to);
}

void PlayCore::checkEnd() {
  if (!moveBlock) return;
  // The piece is tested where it stands: the spawn cell [17, 5], or one row lower for the upright I
  // piece, whose squares would otherwise be tested one row too high.
  Block_BG* at = getGrid(origin());
  int R = at ? at->x : 17, C = at ? at->y : 5;
  const IntGrid& g = moveBlock->blockGrid;
  for (int i = 0; i < gridRows(g); ++i) {
    for (int j = 0; j < gridCols(g); ++j) {
      if (g[i][j] != 1) continue;
      int r = R + i - moveBlock->dy();
      // Squares above the top row are not tested. The return after the first overlap keeps topOut
      // to one call.
      if (r <= h - 1 && occupied(gridAt(r, C + j - moveBlock->dx()))) {
        topOut();
        return;
      }
    }
  }
}

// The new time counts from the next restart of timer; the wait already running is not shortened.
void PlayCore::speedUp() {
  downTime = rules::fasterFall(downTime);
}

// A pause or a lock freezes the timer without resetting it. A long frame gives one step at most,
// since downMoveBlock starts a full downTime again and the overshoot is dropped.
void PlayCore::fallTimer() {
  if (!isStart || isPark || gameEnd || pause || fallHeld()) return;
  if (timer > 0) {
    timer -= eng::deltaTime();
    if (timer <= 0) downMoveBlock();
  }
}
