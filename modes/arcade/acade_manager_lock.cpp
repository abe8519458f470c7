// The arcade's steps of the lock: every locked piece scores by the stage, a full row goes 0.1 s after
// its effects and counts the goal down, and between a lock and the next spawn the stage's rising row
// and added cell (the play core's board events, as the level mode has them) come when their counts
// run out.
#include <string>

#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "state/counter.h"

using namespace play;

void AcadeManager::updateBest() {
  if (score <= bestScore) return;
  bestScore = score;
  setText(bestTxt, std::to_string(bestScore));
  eng::prefs().SetInt("bestScore_arcade", bestScore);
}

void AcadeManager::pieceLocks() {
  PlayCore::pieceLocks();
  addToCounter(score, rules::piecePoints(scoreTable(), stageNum));
  updateBest();
}

eng::Routine AcadeManager::takeRow(int row) {
  co_await eng::wait(0.1);
  co_await PlayCore::takeRow(row);
}

void AcadeManager::rowTaken() {
  if (missionCount > 0) --missionCount;
  setText(missionCountTxt, std::to_string(missionCount));
}

void AcadeManager::clearScored(int n, long long points) {
  rowAchievements(n);
  if (n > 1) showCombo(n);
  addToCounter(score, rules::clearPoints(n, points));
  showScore();
  updateBest();
}

void AcadeManager::lockEnds() {
  // A reached goal ends the stage here: no event, no new piece.
  if (checkClearMission()) return;
  // The board events, the rising row first, then the next piece.
  boardEvents(upCount, stage.lineUp, createCount, stage.makeBlock);
  makeMoveBlock();
}

void AcadeManager::lineUp() {
  riseRow();
}

void AcadeManager::makeBlock() {
  addCell();
}
