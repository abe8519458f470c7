// Hold: the falling piece put aside once per piece, and swapped back later.
#include "audio/play_snd.h"
#include "core/game_manager.h"
#include "core/move_block.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/widget.h"

namespace {

void setHoldButton(const eng::Ref<eng::GameObject>& btn, bool on) {
  if (!btn) return;
  if (auto* area = btn->GetComponent<eng::TouchArea>()) area->isEnabled = on;
  if (auto* s = btn->GetComponent<eng::UISprite>()) s->setAlpha(on ? 1.f : 0.5f);
}

}  // namespace

void GameManager::hold() {
  playSnd("snd_rot", 0.5f);
  if (!holdBtn || !holdBlock || !moveBlock || !nextBlock) return;
  // Only a piece in play can be put aside (not during the lock, a pause, the offer or the paid clear).
  if (!isStart || isPark || gameEnd || pause) return;
  eng::Vec3 spawn{static_cast<float>(startx + 5 * GRID::size), static_cast<float>((h - 2) * GRID::size - 337),
                  0};
  auto lowerUprightI = [&](int kind, int rot) {
    if (kind == 7 && rot >= 1 && rot <= 3)
      setOrigin(origin() - eng::Vec3{0, static_cast<float>(GRID::size), 0});
  };
  if (isHold) {
    int k = holdBlock->blockNum, r = holdBlock->rotNum;
    holdBlock->makeMoveBlock(moveBlock->blockNum, moveBlock->rotNum);
    moveBlock->makeMoveBlock(k, r);
    setOrigin(spawn);
    lowerUprightI(k, r);
  } else {
    holdBlock->gameObject->SetActive(true);
    holdBlock->makeMoveBlock(moveBlock->blockNum, moveBlock->rotNum);
    moveBlock->makeMoveBlock(nextBlock->blockNum, nextBlock->rotNum);
    setOrigin(spawn);
    lowerUprightI(moveBlock->blockNum, moveBlock->rotNum);
    int kind = getRandom();
    nextBlock->makeMoveBlock(kind, getRot());
  }
  isHold = true;
  holdDisable();
  // The piece that comes in stands where a new piece spawns, so it must fit there as one does.
  checkEnd();
}

void GameManager::holdEnable() {
  setHoldButton(holdBtn, true);
}

void GameManager::holdDisable() {
  setHoldButton(holdBtn, false);
}

void GameManager::hideHold() {
  if (!holdBtn) return;
  isHold = false;
  if (holdBlock) holdBlock->gameObject->SetActive(false);
}
