// The lock routine: the piece is written into the well, full rows go one at a time with a pause
// after each, the rows above fall, the clear is scored and counted, and the next piece comes.
#include <string>
#include <vector>

#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/ui/animation.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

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

eng::Routine GameManager::parkBlock() {
  // 1. Lock.
  lockHold();
  isPark = true;
  writePiece();
  co_await eng::wait(0.2);

  // 2. The piece leaves; its squares show only as board cells now.
  setOrigin({0, 1000, 0});
  playSnd("snd_park", 0.2f);
  int fillLineCount = 0, getScore = 0;

  // 3. Full rows, bottom up, counted in rows as they were at the lock.
  for (int i = 0; i < h;) {
    int row = i - fillLineCount;
    if (!rowFull(row)) {
      ++i;
      continue;
    }
    IntGrid looks = looksNow();
    for (int k = 0; k < w; ++k) {
      grid[row][k] = 0;
      Block_BG* b = cell(row, k);
      if (type == 0 && looks[row][k] == mColor) missionStep(cellPos(row, k));
      if (b) b->hide();
      addEffect(effect, cellPos(row, k));
    }
    if (eng::GameObject* pop = addEffect(scoreEffect, {-76, cellPos(row, 0).y, 0}))
      if (Vars::level > 0)
        if (auto* label = pop->GetComponentInChildren<eng::UILabel>(true))
          label->text = "100 + " + std::to_string(Vars::level);
    ++lines;
    getScore += 100 + Vars::level;
    if (lines % 5 == 0) speedUp();
    dropRowsAbove(row);
    ++fillLineCount;
    playSnd("snd_break", 0.5f);
    co_await eng::wait(0.2);
    ++i;
  }

  // 4. Achievements by the rows removed at once.
  int n = fillLineCount;
  rowAchievements(n);

  // 5. Score.
  eng::Vec3 badge = comboImg ? inEffectSpace(comboImg->gameObject) : eng::Vec3{};
  if (n >= 2) {
    showCombo(n);
    addToCounter(score, static_cast<long long>(n) * getScore);
    showScore();
    scoreAchievement();
    updateBest();
    if (countsRows(n)) missionStep(badge);
  } else {
    if (countsRows(n)) {
      missionStep(badge);
      showCombo(n);
    }
    addToCounter(score, getScore);
    showScore();
    updateBest();
  }

  // 6, 7. A last pause, then the next piece.
  co_await eng::wait(0.2);
  makeMoveBlock();
  checkClearMission();
}
