// Hold: the falling piece put aside once per piece, and swapped back later.
#include "audio/play_snd.h"
#include "core/move_block.h"
#include "core/play_core.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/widget.h"

namespace {

void setHoldButton(const eng::Ref<eng::GameObject>& btn, bool on) {
  if (!btn) return;
  if (auto* area = btn->GetComponent<eng::TouchArea>()) area->isEnabled = on;
  if (auto* s = btn->GetComponent<eng::UISprite>()) s->setAlpha(on ? 1.f : 0.5f);
}

}  // namespace

void PlayCore::hold() {
  playSnd("snd_rot", 0.5f);
  if (!holdBtn || !holdBlock || !moveBlock || !nextBlock) return;
  // Only a piece in play can be put aside (not during the lock, a pause, the offer or the paid clear).
  if (!isStart || isPark || gameEnd || pause) return;
  if (isHold) {
    int k = holdBlock->blockNum, r = holdBlock->rotNum;
    holdBlock->makeMoveBlock(moveBlock->blockNum, moveBlock->rotNum);
    moveBlock->makeMoveBlock(k, r);
    placeAtSpawn();
  } else {
    holdBlock->gameObject->SetActive(true);
    holdBlock->makeMoveBlock(moveBlock->blockNum, moveBlock->rotNum);
    moveBlock->makeMoveBlock(nextBlock->blockNum, nextBlock->rotNum);
    placeAtSpawn();
    int kind = getRandom();
    nextBlock->makeMoveBlock(kind, getRot());
  }
  isHold = true;
  holdDisable();
  // The piece that comes in stands where a new piece spawns, so it must fit there as one does.
  checkEnd();
}

void PlayCore::holdKey() {
  // The key does what a touch of the button would: nothing while the button is off or dimmed.
  if (!holdBtn) return;
  auto* area = holdBtn->GetComponent<eng::TouchArea>();
  if (area && area->isEnabled && holdBtn->activeInHierarchy()) hold();
}

void PlayCore::holdEnable() {
  setHoldButton(holdBtn, true);
}

void PlayCore::holdDisable() {
  setHoldButton(holdBtn, false);
}

void PlayCore::hideHold() {
  if (!holdBtn) return;
  isHold = false;
  if (holdBlock) holdBlock->gameObject->SetActive(false);
}
