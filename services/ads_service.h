#pragma once
// The advert network as the services hub sees it: a top banner, a medium-rectangle banner, one
// interstitial and one rewarded video, with their load and show events.
#include <functional>
#include <optional>
#include <string>

#include "services/service_call.h"

enum class BannerSize { Standard, MediumRectangle };

// Events of the adverts, delivered on the game's main thread.
struct AdsListener {
  std::function<void()> interstitialLoaded;
  std::function<void()> interstitialFailed;
  std::function<void()> interstitialOpening;
  std::function<void()> interstitialClosed;
  std::function<void()> rewardLoaded;
  std::function<void()> rewardFailed;
  std::function<void()> rewarded;
  std::function<void()> rewardClosed;
};

class AdsService {
 public:
  virtual ~AdsService() = default;
  // False for the stand-in of a service this build has none of: its buttons say "coming soon".
  virtual bool available() const { return true; }
  virtual void setListener(AdsListener l) = 0;

  // Both banners stand at the top of the screen. Returns the banner's handle (never 0).
  virtual int createBanner(const ServiceCall& c, BannerSize size, const std::string& unitId) = 0;
  virtual void loadBanner(const ServiceCall& c, int banner) = 0;
  // Shows or hides the two banners at once; an empty choice leaves that banner as it is.
  virtual void setBanners(const ServiceCall& c, int top, std::optional<bool> showTop, int rect,
                          std::optional<bool> showRect) = 0;
  virtual void destroyBanner(const ServiceCall& c, int banner) = 0;

  virtual void createInterstitial(const ServiceCall& c, const std::string& unitId) = 0;
  virtual void loadInterstitial(const ServiceCall& c) = 0;
  virtual bool isInterstitialLoaded() const = 0;
  virtual void showInterstitial(const ServiceCall& c) = 0;
  virtual void destroyInterstitial(const ServiceCall& c) = 0;
  // Games a player finishes before the first interstitial may show (a network's own pacing); 0: none.
  virtual int gamesBeforeFirstInterstitial() const { return 0; }

  virtual void loadReward(const ServiceCall& c, const std::string& unitId) = 0;
  virtual bool isRewardLoaded() const = 0;
  virtual void showReward(const ServiceCall& c) = 0;
};
