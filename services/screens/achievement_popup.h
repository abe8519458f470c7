#pragma once
// The pop-up at the top of the screen when an achievement unlocks: its picture and title slide in,
// stay a few seconds and slide out. It takes no touches and no keys, so play goes on beneath it.
#include "engine/component.h"
#include "engine/ui/widget.h"

class AchievementPopup : public eng::ComponentT<AchievementPopup> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UISprite> pic;
  eng::Ref<eng::UILabel> titleTxt;
  float shownFor = 0;   // seconds since it appeared
  int64_t shownAt = 0;  // the clock when it appeared
  float slot = 0;       // its place in a stack of pop-ups, 0 the top one

  void Update() override;
  void setAchievement(int index);
};

// Shows the pop-up for the achievement of the hub's index (1..24) in the current scene.
void showAchievementPopup(int index);
