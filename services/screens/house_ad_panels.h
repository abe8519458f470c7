#pragma once
// What the house adverts put on screen: a banner (top strip or medium rectangle) showing one
// promotion, the full-screen interstitial "Panel_FullAd", and the rewarded video.
#include <functional>

#include "engine/component.h"
#include "engine/ui/widget.h"
#include "services/house_promos.h"

// Shows a promotion: its icon, title, line; a tap on an app's promotion opens its store page, a tap
// on one of this game's modes, on the title, opens that mode as the title's button does (an
// interstitial it stands on closes). Elsewhere a mode's promotion has no button.
class HousePromoView : public eng::ComponentT<HousePromoView> {
 public:
  static const eng::TypeInfo& Type();
  // What it tells the title before the mode's own button: the exit question closes.
  struct Notice {
    static constexpr const char* cancelExit = "cancelExit";
  };
  eng::Ref<eng::UISprite> icon;
  eng::Ref<eng::UILabel> titleTxt;
  eng::Ref<eng::UILabel> lineTxt;
  eng::Ref<eng::GameObject> getBtn;  // GET IT for an app, PLAY for a mode on the title
  std::string link;
  std::string press;

  void setPromo(const HousePromo& p);
  void open();  // the tap
  bool wantsUpdate() const override { return false; }
};

// The interstitial: closes by its button or the back key.
class FullAdPanel : public eng::ComponentT<FullAdPanel> {
 public:
  static const eng::TypeInfo& Type();
  std::function<void()> onClosed;
  void Update() override;
  void close();
};

// The rewarded video: 15 seconds of falling blocks with a countdown; the reward comes when it
// reaches 0. Closing before that gives nothing.
class RewardVideoPanel : public eng::ComponentT<RewardVideoPanel> {
 public:
  static const eng::TypeInfo& Type();
  eng::Ref<eng::UILabel> countTxt;
  eng::Ref<eng::UISprite> gauge;
  eng::Ref<eng::GameObject> stage;     // the falling blocks
  eng::Ref<eng::GameObject> doneMark;  // "reward earned", shown at the end
  eng::Ref<eng::UILabel> closeHint;
  int64_t startedAt = 0;
  bool paid = false;
  double length = 15.0;

  std::function<void()> onRewarded;
  std::function<void(bool paid)> onClosed;

  void Start() override;
  void Update() override;
  void close();
  double elapsed() const;
};
