/*
 * Puts a purchase to the player and passes the answer to onAnswer. Both buttons and the back key
 * end in answer, while a dialog destroyed before that answers no from OnDestroy.
 */
#include "services/screens/sandbox_purchase_dialog.h"

#include "audio/play_snd.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/screens/service_overlay.h"

const eng::TypeInfo& SandboxPurchaseDialog::Type() {
  using T = SandboxPurchaseDialog;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("SandboxPurchaseDialog")
                                     .field("packTxt", &T::packTxt)
                                     .field("priceTxt", &T::priceTxt)
                                     .message("confirm", &T::confirm)
                                     .message("cancel", &T::cancel);
  return t;
}
QUARROW_COMPONENT(SandboxPurchaseDialog)

void SandboxPurchaseDialog::ask(int stars, const std::string& price) {
  // A pack without a star count gets a general name: 500 reads "500 STARS", 0 reads "STAR PACK".
  if (packTxt) packTxt->text = stars > 0 ? std::to_string(stars) + " STARS" : "STAR PACK";
  if (priceTxt) priceTxt->text = price;
}

void SandboxPurchaseDialog::Update() {
  if (overlayBackKey()) cancel();
}

void SandboxPurchaseDialog::OnDestroy() {
  if (auto f = std::move(onAnswer)) f(false);
}

void SandboxPurchaseDialog::confirm() {
  answer(true);
}

void SandboxPurchaseDialog::cancel() {
  answer(false);
}

void SandboxPurchaseDialog::answer(bool bought) {
  // Destroyed objects last until the frame ends, so a second press in that time stops here.
  if (!gameObject || gameObject->destroyPending()) return;
  playSnd("snd_btn", 1.0f);
  eng::Destroy(gameObject);
  if (auto f = std::move(onAnswer)) f(bought);
}
