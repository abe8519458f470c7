#pragma once
// The desktop's advert network: house adverts drawn by the game. Banners show in the places a scene
// keeps for them (objects named "AdBannerSlot" and "AdRectSlot"; a scene without a place shows none,
// so no advert ever covers the well), the interstitial is the full-screen panel "Panel_FullAd" with a
// close button, and the rewarded video a 15-second animated panel with a countdown that pays only when
// watched to its end. Adverts "load" half a second after they are asked for, on the game's clock.
#include <map>
#include <optional>

#include "engine/component.h"
#include "services/ads_service.h"

// What decides the house network's next answers: which adverts are loaded, when the loads under way
// end, when the last interstitial closed (clock micros, -1: none) and the next promotion. A replay
// starts its network from the recorded one's.
struct HouseAdsState {
  bool rewardLoaded = false, interstitialLoaded = false;
  int64_t rewardLoadAt = -1, interstitialLoadAt = -1, interstitialClosedAt = -1;
  uint32_t promo = 0;
};

class HouseAds : public AdsService {
 public:
  HouseAds();
  ~HouseAds() override;
  void setListener(AdsListener l) override { listener_ = std::move(l); }
  int createBanner(const ServiceCall&, BannerSize size, const std::string&) override;
  void loadBanner(const ServiceCall&, int banner) override;
  void setBanners(const ServiceCall&, int top, std::optional<bool> showTop, int rect,
                  std::optional<bool> showRect) override;
  void destroyBanner(const ServiceCall&, int banner) override;
  void createInterstitial(const ServiceCall&, const std::string&) override { interstitialMade_ = true; }
  void loadInterstitial(const ServiceCall&) override;
  bool isInterstitialLoaded() const override { return interstitialLoaded_; }
  void showInterstitial(const ServiceCall&) override;
  void destroyInterstitial(const ServiceCall&) override;
  // A new player's first games are not met by a full-screen advert.
  int gamesBeforeFirstInterstitial() const override { return 2; }
  void loadReward(const ServiceCall&, const std::string&) override;
  bool isRewardLoaded() const override { return rewardLoaded_; }
  void showReward(const ServiceCall&) override;

  // The next advert shows the promotion after the one it would have shown.
  void skipPromo() { ++promo_; }
  // Each frame, from the network's own object: finishes loads and keeps the banners in their places.
  void tick();
  HouseAdsState state() const;
  // Takes on a recorded state; the hub hears of the adverts loaded in it.
  void restore(const HouseAdsState& s);

  static constexpr double kLoadSeconds = 0.5;
  static constexpr double kRewardSeconds = 15.0;
  static constexpr double kRotateSeconds = 20.0;  // a banner shows the next promotion after this
  // An interstitial is ready again only this long after the last one closed, so that every trip home
  // or replay is not met by one (networks pace theirs too; without one the game goes straight on).
  static constexpr double kInterstitialGapSeconds = 90.0;

 private:
  struct Banner {
    BannerSize size = BannerSize::Standard;
    bool loaded = false;
    bool visible = false;
    int64_t loadAt = -1;  // clock micros; -1 when no load is under way
    eng::Ref<eng::GameObject> shown;
    int64_t shownSince = 0;
    eng::Ref<eng::GameObject> slot;
    uint64_t nextLook = 0;  // frame of the next look for a place
  };
  void placeBanner(Banner& b);
  void driver();
  size_t nextPromo() { return promo_++; }
  void deliver(const char* what, const std::function<void()>& f);

  AdsListener listener_;
  std::map<int, Banner> banners_;
  int nextBanner_ = 0;
  bool interstitialMade_ = false, interstitialLoaded_ = false, interstitialShowing_ = false;
  int64_t interstitialLoadAt_ = -1;
  int64_t interstitialClosedAt_ = -1;  // clock micros of the last close; -1 before the first
  bool rewardLoaded_ = false, rewardShowing_ = false;
  int64_t rewardLoadAt_ = -1;
  size_t promo_ = 0;
  eng::Ref<eng::GameObject> driver_;
};

// The persistent object that ticks the house network each frame.
class HouseAdsDriver : public eng::ComponentT<HouseAdsDriver> {
 public:
  static const eng::TypeInfo& Type();
  HouseAds* network = nullptr;
  void Update() override {
    if (network) network->tick();
  }
};
