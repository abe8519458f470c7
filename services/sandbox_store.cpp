/*
 * Reports purchases to the listener that initialize stores. The purchase method either confirms at
 * once or opens a dialog, and each answer reaches the listener through answer. While a dialog is
 * open asking_ turns further purchases away. Ids, prices and stars are matched by position, so the
 * order of the ids given to initialize matters.
 */
#include "services/sandbox_store.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"
#include "services/screens/sandbox_purchase_dialog.h"
#include "services/screens/service_overlay.h"

namespace {
// The packs' stars by their place in the product list, as the shop grants them.
constexpr int kStars[] = {100, 200, 500};
}  // namespace

void SandboxStore::initialize(const ServiceCall&, const std::vector<std::string>& productIds,
                              StoreListener l) {
  listener_ = std::move(l);
  products_ = productIds;
  std::map<std::string, std::string> prices;
  // Stops at the shorter list: two products get two prices, and a fourth product would get none.
  for (size_t i = 0; i < products_.size() && i < prices_.size(); ++i) prices[products_[i]] = prices_[i];
  if (listener_.initialized) eng::world().guarded("store start", [&] { listener_.initialized(prices); });
}

bool SandboxStore::productAvailable(const std::string& productId) const {
  return !productId.empty() && std::find(products_.begin(), products_.end(), productId) != products_.end();
}

void SandboxStore::answer(const std::string& productId, bool bought) {
  // Cleared before the listener runs, so a listener that starts another purchase from inside its
  // callback is not refused.
  asking_ = false;
  eng::world().guarded("purchase answer", [&] {
    if (bought && listener_.processPurchase)
      listener_.processPurchase(productId);
    else if (!bought && listener_.purchaseFailed)
      listener_.purchaseFailed(productId, "UserCancelled");
  });
}

void SandboxStore::purchase(const ServiceCall&, const std::string& productId) {
  if (asking_) {
    eng::Log("sandbox store: a purchase is already being asked about");
    return;
  }
  if (autoConfirm) {
    answer(productId, true);
    return;
  }
  auto it = std::find(products_.begin(), products_.end(), productId);
  const size_t i = static_cast<size_t>(it - products_.begin());
  eng::GameObject* o = openServiceScreen("SandboxPurchase", "SandboxPurchase", true);
  auto* dialog = o ? o->GetComponent<SandboxPurchaseDialog>() : nullptr;
  if (!dialog) {
    // No dialog to ask with: the purchase cannot go on, and the shop must hear so.
    answer(productId, false);
    return;
  }
  asking_ = true;
  // Place 1 asks with 200 stars and the second price; a place past the third asks with 0 stars and
  // an empty price.
  dialog->ask(i < 3 ? kStars[i] : 0, i < prices_.size() ? prices_[i] : "");
  // The callback holds this weak handle instead of the bare pointer: once the store is gone, lock
  // gives null and a late answer is dropped.
  std::weak_ptr<SandboxStore*> store = self_;
  dialog->onAnswer = [store, productId](bool bought) {
    if (auto s = store.lock()) (*s)->answer(productId, bought);
  };
}
