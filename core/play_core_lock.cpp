// The lock routine of the whole-row modes, written once as steps a mode fills in, and what every
// mode's lock shares: starting it, the score label, the several-rows badge, the hold button switched
// off while it runs, the achievements by rows removed at once, and whole rows falling after a row
// went (the model's rule, drawn).
#include <string>

#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/play_core.h"
#include "core/rules/clears.h"
#include "core/well_model.h"
#include "engine/ui/animation.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

void PlayCore::startParkBlock() {
  // The routine sets isPark at once, before the gravity step that started it returns.
  StartCoroutine(parkBlock());
}

eng::Routine PlayCore::parkBlock() {
  lockPass_ = {};
  co_await lockOpens();
  // Full rows, bottom up: a taken row lets the rows above down, so the same index is looked at
  // again; a marked row stays until the pass settles it.
  const bool marked = rowsStayMarked();
  for (int i = 0; i < h; ++i) {
    int row = marked ? i : i - lockPass_.rows;
    if (!rowFull(row)) continue;
    co_await rowGoes(row);
    ++lockPass_.rows;
  }
  co_await lockCloses();
}

eng::Routine PlayCore::lockOpens() {
  pieceLocks();
  co_await eng::wait(0.2);
  // The piece leaves; its squares show only as board cells now.
  setOrigin({0, 1000, 0});
  playSnd("snd_park", 0.2f);
}

eng::Routine PlayCore::rowGoes(int row) {
  const rules::ScoreTable& table = scoreTable();
  for (int c = 0; c < w; ++c) cellGoes(row, c);
  if (eng::GameObject* pop = addEffect(scoreEffect, {-76, cellPos(row, 0).y, 0}))
    if (auto* label = pop->GetComponentInChildren<eng::UILabel>(true))
      label->text = rules::rowPointsText(table, Vars::level);
  if (table.keepsScore) {
    ++lines;
    lockPass_.points += rules::rowPoints(table, Vars::level);
    if (lines % 5 == 0) speedUp();
  }
  co_await takeRow(row);
  playSnd("snd_break", 0.5f);
  co_await eng::wait(0.2);
  rowTaken();
}

eng::Routine PlayCore::lockCloses() {
  clearScored(lockPass_.rows, lockPass_.points);
  co_await eng::wait(0.2);
  lockEnds();
}

void PlayCore::pieceLocks() {
  lockHold();
  isPark = true;
  writePiece();
}

void PlayCore::cellGoes(int row, int col) {
  addEffect(effect, cellPos(row, col));
}

eng::Routine PlayCore::takeRow(int row) {
  for (int c = 0; c < w; ++c) clearCell(row, c);
  dropRowsAbove(row);
  co_return;
}

void PlayCore::showScore() {
  if (scoreTxt) scoreTxt->text = std::to_string(score);
}

void PlayCore::showCombo(int n) {
  if (!comboImg) return;
  comboImg->gameObject->SetActive(true);
  comboImg->spriteName = "x" + std::to_string(n);
  if (auto* a = comboImg->gameObject->GetComponent<eng::UIAnimation>()) a->Play("COMBO");
}

void PlayCore::lockHold() {
  if (holdBtn)
    if (auto* area = holdBtn->GetComponent<eng::TouchArea>()) area->isEnabled = false;
}

void PlayCore::rowAchievements(int n) {
  auto achieve = [](int index) {
    if (AdMobManager* ad = AdMobManager::Instance()) ad->achivementComplete(index);
  };
  if (n == 1) {
    for (int a : {13, 14, 15}) achieve(a);
  } else if (n >= 2 && n <= 4) {
    static const int kEvery[3][3] = {{16, 17, 18}, {19, 20, 21}, {22, 23, 24}};
    static const int kAt5[3] = {7, 9, 11};
    static const int kAt10[3] = {8, 10, 12};
    int* counter = n == 2 ? &line_2_count : n == 3 ? &line_3_count : &line_4_count;
    for (int a : kEvery[n - 2]) achieve(a);
    int before = *counter;
    addToCounter(*counter, 1);
    if (before == 4) achieve(kAt5[n - 2]);
    if (before == 9) achieve(kAt10[n - 2]);
  }
}

IntGrid PlayCore::looksNow() const {
  IntGrid out(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w), 0));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (Block_BG* b = cell(r, c)) out[r][c] = b->blockNum;
  return out;
}

void PlayCore::dropRowsAbove(int row) {
  rules::Board before = well::read(grid, blocks), now = before;
  rules::removeRow(now, row);
  well::draw(now, before, grid, blocks);
}
