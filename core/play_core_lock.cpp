// What every mode's lock routine shares: starting it, the score label, the several-rows badge and
// the hold button switched off while it runs.
#include <string>

#include "core/play_core.h"
#include "engine/ui/animation.h"
#include "engine/ui/touch_area.h"

void PlayCore::startParkBlock() {
  // The routine sets isPark at once, before the gravity step that started it returns.
  StartCoroutine(parkBlock());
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
