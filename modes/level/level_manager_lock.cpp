// The level mode's steps of the lock: the piece is written into the well, full rows are marked,
// then cleared at once with their chains taken into account and the cells above settling; the
// clear is scored and reported to the goals panel, and another pass, the level clear or the board
// events follow.
#include <algorithm>
#include <string>

#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/rules/lock.h"
#include "core/well_model.h"
#include "engine/world.h"
#include "modes/level/level_manager.h"
#include "modes/level/mission_manager.h"
#include "state/counter.h"
#include "state/vars.h"

eng::Routine LevelManager::lockOpens() {
  // 1. Input and the fall timer stop for every pass of this lock.
  lockHold();
  isPark = true;
  Vars::isCrash = false;
  co_await eng::wait(0.1);

  // 2. A pass after another finds the piece out of view and writes nothing.
  writePiece();
  addToCounter(score, rules::piecePoints(scoreTable(), 0));
  showScore();
  co_await eng::wait(0.1);

  setOrigin({0, 1500, 0});
  getScore = 0;
  fillLine = 0;
  startFillLine = -1;
  lineNumArr.clear();
}

// 3, 4. A full row is marked; it goes when the pass settles.
eng::Routine LevelManager::rowGoes(int row) {
  lineNumArr.push_back(row);
  if (startFillLine == -1) startFillLine = row;
  ++fillLine;
  co_await eng::wait(0.1);
  playSnd("snd_break", 0.5f);
  for (int c = 0; c < w; ++c) cellGoes(row, c);
  getScore += rules::rowPoints(scoreTable(), 0);
  co_await eng::wait(0.1);
}

void LevelManager::cellGoes(int row, int col) {
  Block_BG* b = cell(row, col);
  if (b && b->lockNum > 0) {
    addEffect(breakEffect, cellPos(row, col));
  } else {
    addEffect(effect, cellPos(row, col));
    // Only its look goes now; its value and colour stay until the cells settle.
    if (b && b->img) b->img->spriteName = "block_back01";
  }
}

eng::Routine LevelManager::lockCloses() {
  // 5, 6. Settle and score.
  float py = 0;
  if (fillLine > 0) {
    co_await eng::wait(0.2);
    // The cleared rows' cells show only the back now (or their chains): every one is drawn again.
    settleBefore_ = well::read(grid, blocks);
    for (int x : lineNumArr)
      if (x >= 0 && x < rules::kRows)
        for (rules::Cell& c : settleBefore_.cells[x]) c.look = -1;
    settling_ = well::read(grid, blocks);
    int down = 0;
    for (int x = startFillLine; x < h; ++x) {
      bool removed = std::find(lineNumArr.begin(), lineNumArr.end(), x) != lineNumArr.end();
      for (int y = 0; y < w; ++y) {
        if (removed) py = cellPos(x, y).y;
        getPosotion(cell(x, y), x, y, down, removed);
      }
      if (removed) ++down;
    }
    well::draw(settling_, settleBefore_, grid, blocks);
    if (missionManager* mm = mManager.get()) mm->checkLine(fillLine);
    if (fillLine > 1) showCombo(fillLine);
    int points = static_cast<int>(rules::clearPoints(fillLine, getScore));
    addToCounter(score, points);
    showScore();
    if (eng::GameObject* pop = addEffect(scoreEffect, {-76, py, 0}))
      if (auto* label = pop->GetComponentInChildren<eng::UILabel>(true))
        label->text = "+" + std::to_string(points);
  }

  // 7, 8. The goals after this pass.
  missionManager* mm = mManager.get();
  if (mm) mm->checkScore(score);
  if (mm && mm->missionClear_1 && mm->missionClear_2) {
    co_await eng::wait(0.2);
    startLevelClear();
    co_return;
  }
  // 9. A clear can leave a row full again.
  if (fillLine > 0) {
    startParkBlock();
    co_return;
  }
  // 10. The board events of this lock, then the next piece.
  boardEvents(upCount, rule.lineUp, createCount, rule.makeBlock);
  co_await eng::wait(0.2);
  makeMoveBlock();
}

void LevelManager::getPosotion(Block_BG* block, int x, int y, int down, bool isRemove) {
  if (!block || !inWell(x, y) || x >= rules::kRows || y >= rules::kCols) return;
  if (std::optional<int> look = rules::settleCell(settling_, x, y, down, isRemove))
    if (missionManager* mm = mManager.get()) mm->checkBlock(*look);
}

void LevelManager::lineUp() {
  riseRow();
}

void LevelManager::makeBlock() {
  addCell();
}
