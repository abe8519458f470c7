#pragma once
// The purchasing service as the services hub sees it: consumable products by id, their localised
// prices, and purchases that end in one of two callbacks.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/service_call.h"

struct StoreListener {
  // The service is ready; localised price texts by product id.
  std::function<void(const std::map<std::string, std::string>& prices)> initialized;
  std::function<void(const std::string& reason)> initializeFailed;
  std::function<void(const std::string& productId)> processPurchase;
  std::function<void(const std::string& productId, const std::string& reason)> purchaseFailed;
};

class StoreService {
 public:
  virtual ~StoreService() = default;
  // False for the stand-in of a service this build has none of: its buttons say "coming soon".
  virtual bool available() const { return true; }
  virtual void initialize(const ServiceCall& c, const std::vector<std::string>& productIds,
                          StoreListener l) = 0;
  // The product exists and can be bought now.
  virtual bool productAvailable(const std::string& productId) const = 0;
  virtual void purchase(const ServiceCall& c, const std::string& productId) = 0;
  // The game has granted the purchase; a consumable is used up at once.
  virtual void confirmPending(const ServiceCall& c, const std::string& productId) = 0;
};
