#pragma once
// The desktop's store: a sandbox that sells the star packs for no money. Each purchase asks the player
// in a dialog ("SandboxPurchase") that says so; BUY answers as a store does when it is paid
// (ProcessPurchase), CANCEL or the back key as when the player backs out (OnPurchaseFailed). Prices are
// the settings' texts. With autoConfirm (the harness's local services) every purchase is confirmed
// at once, without the dialog.
#include <array>
#include <memory>

#include "services/store_service.h"

class SandboxStore : public StoreService {
 public:
  explicit SandboxStore(std::array<std::string, 3> prices) : prices_(std::move(prices)) {}
  void initialize(const ServiceCall&, const std::vector<std::string>& productIds, StoreListener l) override;
  bool productAvailable(const std::string& productId) const override;
  void purchase(const ServiceCall&, const std::string& productId) override;
  void confirmPending(const ServiceCall&, const std::string&) override {}
  const std::array<std::string, 3>& prices() const { return prices_; }

  bool autoConfirm = false;

 private:
  void answer(const std::string& productId, bool bought);
  std::array<std::string, 3> prices_;
  std::vector<std::string> products_;
  StoreListener listener_;
  bool asking_ = false;
  // The dialog may outlive the store at the end of a run; it answers only a store still there.
  std::shared_ptr<SandboxStore*> self_ = std::make_shared<SandboxStore*>(this);
};
