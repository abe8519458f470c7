/*
 * Plays the game's own promos in the roles of banners, interstitial and rewarded video. A load
 * request only notes a due time on the world's clock; tick() later turns that into a loaded flag
 * and, for the two full-screen kinds, an event to the listener. Showing uses up the flag and opens
 * a screen whose callbacks report back here, while banners are placed afresh from tick(). All
 * kinds draw their promos through nextPromo(), and the driver object, made on first need, points
 * back to this one.
 */
#include "services/house_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "services/screens/house_ad_panels.h"
#include "services/screens/service_overlay.h"

const eng::TypeInfo& HouseAdsDriver::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<HouseAdsDriver>("HouseAdsDriver");
  return t;
}
QUARROW_COMPONENT(HouseAdsDriver)

namespace {

int64_t now() {
  return eng::world().nowMicros();
}

int64_t after(double seconds) {
  return now() + eng::secondsToMicros(seconds);
}

// On screen: active, and not parked off to the side with a hidden panel.
bool onScreen(const eng::GameObject* o) {
  // Being active is not enough: a place at x = 720 is active yet counts as off screen, since both
  // coordinates must lie within 700 of the centre.
  if (!o->activeInHierarchy()) return false;
  eng::Vec3 p = o->worldPosition();
  return std::fabs(p.x) < 700 && std::fabs(p.y) < 700;
}

// The first place kept for this kind of banner that is on screen now.
eng::GameObject* findSlot(const char* name) {
  eng::GameObject* root = eng::world().Find("UI Root");
  if (!root) return nullptr;
  std::vector<eng::GameObject*> stack{root};
  while (!stack.empty()) {
    eng::GameObject* o = stack.back();
    stack.pop_back();
    // An inactive object drops its whole branch. One that is active but parked aside is only
    // passed over, and its children are still searched.
    if (!o->activeInHierarchy()) continue;
    if (o->name == name && onScreen(o)) return o;
    // Pushed last to first, so the first child is popped first and the search keeps the order of
    // the tree.
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

}  // namespace

HouseAds::HouseAds() = default;

// The driver's object may outlive this one, so its pointer back is cleared rather than left
// dangling.
HouseAds::~HouseAds() {
  if (driver_)
    if (auto* d = driver_->GetComponent<HouseAdsDriver>()) d->network = nullptr;
}

void HouseAds::deliver(const char* what, const std::function<void()>& f) {
  if (f) eng::world().guarded(what, f);
}

void HouseAds::driver() {
  // Without a world nothing is made and driver_ stays empty, so a later call tries again.
  if (driver_ || !eng::hasWorld()) return;
  eng::GameObject* o = eng::world().CreateObject("HouseAds");
  eng::world().DontDestroyOnLoad(o);
  o->AddComponent<HouseAdsDriver>()->network = this;
  driver_ = o;
}

int HouseAds::createBanner(const ServiceCall&, BannerSize size, const std::string&) {
  driver();
  int id = ++nextBanner_;
  banners_[id].size = size;
  return id;
}

void HouseAds::loadBanner(const ServiceCall&, int banner) {
  if (auto it = banners_.find(banner); it != banners_.end() && !it->second.loaded)
    it->second.loadAt = after(kLoadSeconds);
}

// Only the wish is recorded; objects appear or go at the next tick(). Unknown handles are ignored.
void HouseAds::setBanners(const ServiceCall&, int top, std::optional<bool> showTop, int rect,
                          std::optional<bool> showRect) {
  if (auto it = banners_.find(top); it != banners_.end() && showTop) it->second.visible = *showTop;
  if (auto it = banners_.find(rect); it != banners_.end() && showRect) it->second.visible = *showRect;
}

void HouseAds::destroyBanner(const ServiceCall&, int banner) {
  auto it = banners_.find(banner);
  if (it == banners_.end()) return;
  if (it->second.shown) eng::Destroy(it->second.shown.get());
  banners_.erase(it);
}

void HouseAds::loadInterstitial(const ServiceCall&) {
  // One interstitial at a time: none is loaded before it is made, while one is ready, or while one
  // is on screen.
  if (!interstitialMade_ || interstitialLoaded_ || interstitialShowing_) return;
  driver();
  interstitialLoadAt_ = after(kLoadSeconds);
  // A negative closing time means none has closed yet. Otherwise the later of the two times wins,
  // so asking right after a close still waits out the full gap.
  if (interstitialClosedAt_ >= 0)
    interstitialLoadAt_ =
        std::max(interstitialLoadAt_, interstitialClosedAt_ + eng::secondsToMicros(kInterstitialGapSeconds));
}

void HouseAds::showInterstitial(const ServiceCall&) {
  if (!interstitialLoaded_) return;
  eng::GameObject* panel = openServiceScreen("Panel_FullAd", "Panel_FullAd", true);
  if (!panel) return;
  // Used up only once the panel is open; if it could not open, the advert stays ready for another
  // try.
  interstitialLoaded_ = false;
  interstitialShowing_ = true;
  if (auto* view = panel->GetComponent<HousePromoView>()) {
    // Never the mode the player is just leaving: it was what they played, not news.
    HousePromo p = housePromo(nextPromo());
    if (!p.press.empty() && p.press == modeButtonOf(eng::world().sceneName())) p = housePromo(nextPromo());
    view->setPromo(p);
  }
  if (auto* ad = panel->GetComponent<FullAdPanel>()) {
    // The flag and closing time are set before the event, so a listener that asks for the next
    // load at once is accepted and gets the gap.
    ad->onClosed = [this] {
      interstitialShowing_ = false;
      interstitialClosedAt_ = now();
      deliver("interstitial closed", listener_.interstitialClosed);
    };
  }
  deliver("interstitial opening", listener_.interstitialOpening);
}

void HouseAds::destroyInterstitial(const ServiceCall&) {
  interstitialMade_ = interstitialLoaded_ = false;
  interstitialLoadAt_ = -1;
  // A panel still open is cut loose, so closing it later neither calls into this object nor
  // reports a close.
  if (eng::GameObject* open = eng::Find("Panel_FullAd"))
    if (auto* ad = open->GetComponent<FullAdPanel>()) ad->onClosed = nullptr;
}

void HouseAds::loadReward(const ServiceCall&, const std::string&) {
  if (rewardLoaded_ || rewardShowing_) return;
  driver();
  rewardLoadAt_ = after(kLoadSeconds);
}

void HouseAds::showReward(const ServiceCall&) {
  if (!rewardLoaded_) return;
  eng::GameObject* panel = openServiceScreen("Panel_RewardAd", "Panel_RewardAd", true);
  auto* video = panel ? panel->GetComponent<RewardVideoPanel>() : nullptr;
  if (!video) return;
  rewardLoaded_ = false;
  rewardShowing_ = true;
  if (auto* view = panel->GetComponent<HousePromoView>()) view->setPromo(housePromo(nextPromo()));
  video->startedAt = now();
  video->length = kRewardSeconds;
  // Payment and closing are separate events; the close is reported whatever its argument says.
  video->onRewarded = [this] { deliver("rewarded video paid", listener_.rewarded); };
  video->onClosed = [this](bool) {
    rewardShowing_ = false;
    deliver("rewarded video closed", listener_.rewardClosed);
  };
}

// Banners and the two showing flags are not part of the state.
HouseAdsState HouseAds::state() const {
  HouseAdsState s;
  s.rewardLoaded = rewardLoaded_;
  s.interstitialLoaded = interstitialLoaded_;
  s.rewardLoadAt = rewardLoadAt_;
  s.interstitialLoadAt = interstitialLoadAt_;
  s.interstitialClosedAt = interstitialClosedAt_;
  s.promo = static_cast<uint32_t>(promo_);
  return s;
}

void HouseAds::restore(const HouseAdsState& s) {
  driver();
  rewardLoadAt_ = s.rewardLoadAt;
  interstitialLoadAt_ = s.interstitialLoadAt;
  interstitialClosedAt_ = s.interstitialClosedAt;
  promo_ = s.promo;
  // The listener hears of a restored advert just as of a fresh load, but not twice if one was
  // already loaded here.
  if (s.rewardLoaded && !rewardLoaded_) {
    rewardLoaded_ = true;
    deliver("rewarded video loaded", listener_.rewardLoaded);
  }
  if (s.interstitialLoaded && !interstitialLoaded_) {
    // Stays unloaded unless the interstitial has been made in this run.
    interstitialLoaded_ = interstitialMade_;
    if (interstitialLoaded_) deliver("interstitial loaded", listener_.interstitialLoaded);
  }
}

void HouseAds::tick() {
  const int64_t t = now();
  if (interstitialLoadAt_ >= 0 && t >= interstitialLoadAt_) {
    // Back to -1, meaning nothing is due, before the event goes out: it fires once, and a time set
    // by the listener is not wiped.
    interstitialLoadAt_ = -1;
    interstitialLoaded_ = true;
    deliver("interstitial loaded", listener_.interstitialLoaded);
  }
  if (rewardLoadAt_ >= 0 && t >= rewardLoadAt_) {
    rewardLoadAt_ = -1;
    rewardLoaded_ = true;
    deliver("rewarded video loaded", listener_.rewardLoaded);
  }
  for (auto& [id, b] : banners_) {
    if (b.loadAt >= 0 && t >= b.loadAt) {
      b.loadAt = -1;
      b.loaded = true;
    }
    placeBanner(b);
  }
}

void HouseAds::placeBanner(Banner& b) {
  const bool rect = b.size == BannerSize::MediumRectangle;
  if (!b.loaded || !b.visible) {
    if (b.shown) eng::Destroy(b.shown.get());
    // Both are forgotten, so that when the banner is wanted again the same place counts as new and
    // is filled.
    b.shown = nullptr;
    b.slot = nullptr;
    return;
  }
  // The advert is a child of the place kept for it, so it moves and hides with that place's panel and
  // panels opened later cover it. A place that left the screen is swapped for another one that is on
  // it, looked for a few times a second rather than every frame.
  if (b.shown && b.slot && onScreen(b.slot.get())) {
    if (now() - b.shownSince >= eng::secondsToMicros(kRotateSeconds)) {
      if (auto* view = b.shown->GetComponent<HousePromoView>()) view->setPromo(housePromo(nextPromo()));
      b.shownSince = now();
    }
    eng::world().wakeBy(b.shownSince + eng::secondsToMicros(kRotateSeconds));
    return;
  }
  if (eng::world().frameCount() < b.nextLook) return;
  // Set before the search, so a failed look waits too: after one at frame 200 the next comes at
  // 210.
  b.nextLook = eng::world().frameCount() + 10;
  eng::GameObject* slot = findSlot(rect ? "AdRectSlot" : "AdBannerSlot");
  // With no other place on screen the advert stays with its old one, and is seen again when that
  // place returns.
  if (!slot || slot == b.slot.get()) return;
  if (b.shown) eng::Destroy(b.shown.get());
  b.slot = slot;
  const char* name = rect ? "HouseRect" : "HouseBanner";
  eng::GameObject* tmpl = eng::world().findTemplate(name);
  if (!tmpl) return;
  eng::GameObject* o = eng::Instantiate(tmpl, slot);
  o->name = name;
  b.shown = o;
  b.shownSince = now();
  if (auto* view = o->GetComponent<HousePromoView>()) view->setPromo(housePromo(nextPromo()));
  // Scaled to fit the place's size.
  auto* slotBox = slot->GetComponent<eng::UIWidget>();
  auto* adBox = o->GetComponent<eng::UIWidget>();
  if (slotBox && adBox && adBox->width > 0 && adBox->height > 0) {
    // The smaller ratio keeps the advert's proportions and all of it inside: 320 × 50 in a place
    // of 640 × 75 gives min(2, 1.5) = 1.5, so 480 × 75.
    const float k = std::min(static_cast<float>(slotBox->width) / adBox->width,
                             static_cast<float>(slotBox->height) / adBox->height);
    o->localScale = {k, k, 1};
  }
}
