// The services hub: the three star packs and the purchase under way.
#include "engine/log.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

using json = nlohmann::json;

namespace {
void sendTo(const eng::Ref<eng::GameObject>& to, const char* message) {
  if (eng::GameObject* o = to.get()) o->SendMessage(message, {}, eng::SendOptions::DontRequireReceiver);
}
}  // namespace

void AdMobManager::setBilling() {
  eng::Log("setBilling");
  if (IsInitialized()) return;
  StoreListener l;
  eng::Ref<AdMobManager> self(this);
  l.initialized = [self](const std::map<std::string, std::string>& prices) {
    if (self) self->OnInitialized(prices);
  };
  l.initializeFailed = [self](const std::string& reason) {
    if (self) self->OnInitializeFailed(reason);
  };
  l.processPurchase = [self](const std::string& id) {
    if (self) self->ProcessPurchase(id);
  };
  l.purchaseFailed = [self](const std::string& id, const std::string& reason) {
    if (self) self->OnPurchaseFailed(id, reason);
  };
  std::vector<std::string> products = {productId1, productId2, productId3};
  store()->initialize(serviceCall("setBilling", {productId1, productId2, productId3}), products,
                      std::move(l));
}

void AdMobManager::OnInitialized(const std::map<std::string, std::string>& prices) {
  eng::Log("OnInitialized : PASS");
  storeController = true;
  extensionProvider = true;
  const std::string* ids[] = {&productId1, &productId2, &productId3};
  for (int i = 0; i < 3; ++i)
    if (auto it = prices.find(*ids[i]); it != prices.end() && !it->second.empty())
      Vars::iapCost[i] = it->second;
}

void AdMobManager::OnInitializeFailed(const std::string& reason) {
  eng::Log("OnInitializeFailed InitializationFailureReason:" + reason);
}

void AdMobManager::Puchase(int idx, eng::GameObject* receiver) {
  if (!purchaseUnderWay_.empty()) {
    // A second purchase would take over the answer of the first and credit the wrong pack.
    eng::Log("Puchase: a purchase is already under way");
    return;
  }
  Vars::isIAP = true;
  receiveObj = receiver;
  std::string id = idx == 1 ? productId1 : idx == 2 ? productId2 : idx == 3 ? productId3 : std::string();
  if (eng::world().app.isPhone) {
    BuyProductID(id);
  } else {
    // No store on this platform: nothing is granted without payment.
    eng::Log("Puchase: no store on this platform");
    puchaseFailed();
  }
}

void AdMobManager::BuyProductID(const std::string& productId) {
  // Each refusal here still answers the receiver, so that its screen does not wait for ever with
  // the purchase flag set.
  if (!IsInitialized()) {
    eng::Log("BuyProductID FAIL. Not initialized.");
    puchaseFailed();
    return;
  }
  try {
    if (store()->productAvailable(productId)) {
      eng::Log("Purchasing product asychronously: '" + productId + "'");
      purchaseUnderWay_ = productId;
      store()->purchase(serviceCall("BuyProductID", {productId}), productId);
    } else {
      eng::Log(
          "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
      puchaseFailed();
    }
  } catch (const std::exception& e) {
    eng::Log(std::string("BuyProductID: FAIL. Exception during purchase. ") + e.what());
    purchaseUnderWay_.clear();
    puchaseFailed();
  }
}

void AdMobManager::ProcessPurchase(const std::string& productId) {
  eng::Log("ProcessPurchase: PASS. Product: '" + productId + "'");
  purchaseUnderWay_.clear();
  if (receiveObj)
    puchaseComplete();
  else
    grantWithoutReceiver(productId);
  store()->confirmPending(serviceCall("ProcessPurchase", {productId}), productId);
}

void AdMobManager::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
  eng::Log("OnPurchaseFailed: FAIL. Product: '" + productId + "', PurchaseFailureReason: " + reason);
  purchaseUnderWay_.clear();
  puchaseFailed();
}

void AdMobManager::RestorePurchase() {
  if (!IsInitialized()) {
    eng::Log("RestorePurchases FAIL. Not initialized.");
    return;
  }
  eng::Log("RestorePurchases FAIL. Not supported on this platform. Current = Android");
}

void AdMobManager::puchaseComplete() {
  sendTo(receiveObj, Notice::purchaseComplete);
}

void AdMobManager::puchaseFailed() {
  if (!receiveObj) {
    // Nobody will hide a result, so the purchase flag is cleared here.
    Vars::isIAP = false;
    return;
  }
  sendTo(receiveObj, Notice::purchaseFailed);
}

void AdMobManager::puchaseCancel() {
  if (!receiveObj) {
    Vars::isIAP = false;
    return;
  }
  sendTo(receiveObj, Notice::purchaseCancel);
}

int AdMobManager::starsOfProduct(const std::string& productId) const {
  if (productId.empty()) return 0;
  if (productId == productId1) return 100;
  if (productId == productId2) return 200;
  if (productId == productId3) return 500;
  return 0;
}

void AdMobManager::grantWithoutReceiver(const std::string& productId) {
  // The shop was closed while the store was busy (or the store hands over an earlier, unfinished
  // purchase): the player has paid, so the stars are credited and stored here.
  int stars = starsOfProduct(productId);
  addToCounter(Vars::starCount, stars);
  eng::prefs().SetInt("star", Vars::starCount);
  Vars::isIAP = false;
  eng::Log("ProcessPurchase: no shop open, " + std::to_string(stars) + " stars stored");
}
