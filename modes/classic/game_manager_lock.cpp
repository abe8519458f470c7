// The classic game's steps of the lock: a full row's cells go one by one (a cell of the mission's
// colour counts for it), a clear scores its rows' points times their number, then the next piece.
#include <string>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/ui/animation.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"

namespace {

void achieve(int index) {
  if (AdMobManager* ad = AdMobManager::Instance()) ad->achivementComplete(index);
}

}  // namespace

bool GameManager::countsRows(int n) const {
  // A lock without a clear never counts: past the last mission the row count is 0, and a badge
  // "x0" does not exist.
  return type == 1 && n > 0 && n == mConnectCount;
}

void GameManager::updateBest() {
  if (score <= bestScore) return;
  bestScore = score;
  if (bestTxt) bestTxt->text = std::to_string(bestScore);
  eng::prefs().SetInt("bestScore", bestScore);
}

void GameManager::scoreAchievement() {
  static const int kSteps[][2] = {{50000, 6}, {30000, 5}, {10000, 4}, {5000, 3}, {3000, 2}, {1000, 1}};
  for (auto& s : kSteps)
    if (score >= s[0]) {
      achieve(s[1]);
      return;
    }
}

void GameManager::cellGoes(int row, int col) {
  Block_BG* b = cell(row, col);
  int look = b ? b->blockNum : 0;
  grid[row][col] = 0;
  if (type == 0 && look == mColor) missionStep(cellPos(row, col));
  if (b) b->hide();
  addEffect(effect, cellPos(row, col));
}

eng::Routine GameManager::takeRow(int row) {
  // Its cells went one by one (cellGoes).
  dropRowsAbove(row);
  co_return;
}

void GameManager::clearScored(int n, long long points) {
  rowAchievements(n);
  eng::Vec3 badge = comboImg ? inEffectSpace(comboImg->gameObject) : eng::Vec3{};
  if (n >= 2) {
    showCombo(n);
    addToCounter(score, rules::clearPoints(n, points));
    showScore();
    scoreAchievement();
    updateBest();
    if (countsRows(n)) missionStep(badge);
  } else {
    if (countsRows(n)) {
      missionStep(badge);
      showCombo(n);
    }
    addToCounter(score, points);
    showScore();
    updateBest();
  }
}

void GameManager::lockEnds() {
  makeMoveBlock();
  checkClearMission();
}
