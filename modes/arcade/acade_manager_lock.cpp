// The arcade's lock routine: every locked piece scores by the stage, full rows go in two timed steps
// and count the goal down, and between a lock and the next spawn the stage's rising row and added
// cell (the play core's board events, as the level mode has them) come when their counts run out.
#include <string>
#include <vector>

#include "audio/play_snd.h"
#include "core/block_bg.h"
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

eng::Routine AcadeManager::parkBlock() {
  // 1. Lock, and 2. the points every piece earns.
  lockHold();
  isPark = true;
  writePiece();
  addToCounter(score, 8LL * stageNum);
  updateBest();

  // 3. The piece leaves; its squares show only as board cells now.
  co_await eng::wait(0.2);
  setOrigin({0, 1000, 0});
  playSnd("snd_park", 0.2f);
  int n = 0, s = 0;

  // 4. Full rows, bottom up, counted in rows as they were at the lock.
  for (int i = 0; i < h; ++i) {
    int r = i - n;
    if (!rowFull(r)) continue;
    for (int c = 0; c < w; ++c) addEffect(effect, cellPos(r, c));
    if (eng::GameObject* pop = addEffect(scoreEffect, {-76, cellPos(r, 0).y, 0}))
      if (auto* label = pop->GetComponentInChildren<eng::UILabel>(true)) label->text = "100";
    ++lines;
    s += 100;
    if (lines % 5 == 0) speedUp();
    co_await eng::wait(0.1);
    for (int c = 0; c < w; ++c) clearCell(r, c);
    dropRowsAbove(r);
    ++n;
    playSnd("snd_break", 0.5f);
    co_await eng::wait(0.2);
    if (missionCount > 0) --missionCount;
    setText(missionCountTxt, std::to_string(missionCount));
  }

  // 5. Achievements and the score of the rows removed at once.
  rowAchievements(n);
  if (n > 1) showCombo(n);
  addToCounter(score, static_cast<long long>(n) * s);
  showScore();
  updateBest();
  co_await eng::wait(0.2);

  // 6. A reached goal ends the stage here: no event, no new piece.
  if (checkClearMission()) co_return;

  // 7, 8. The board events, the rising row first.
  boardEvents(upCount, stage.lineUp, createCount, stage.makeBlock);

  // 9. The next piece.
  makeMoveBlock();
}

void AcadeManager::lineUp() {
  riseRow();
}

void AcadeManager::makeBlock() {
  addCell();
}
