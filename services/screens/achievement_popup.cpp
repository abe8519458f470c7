/*
 * Opens an achievement's pop-up and moves it through its short life by the clock.
 * showAchievementPopup picks a free place in the stack, stamps the start time and fills in the
 * picture and title; from then on Update derives the position from the time passed and destroys
 * the object at the end.
 */
#include "services/screens/achievement_popup.h"

#include <algorithm>
#include <cmath>

#include "audio/play_snd.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/screens/achievements_screen.h"
#include "services/screens/service_overlay.h"
#include "services/service_config.h"

const eng::TypeInfo& AchievementPopup::Type() {
  using T = AchievementPopup;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("AchievementPopup")
                                     .field("pic", &T::pic)
                                     .field("titleTxt", &T::titleTxt)
                                     .field("shownFor", &T::shownFor)
                                     .field("shownAt", &T::shownAt)
                                     .field("slot", &T::slot);
  return t;
}
QUARROW_COMPONENT(AchievementPopup)

namespace {
// In seconds: sliding in until 0.3, resting until 3.3, sliding out until 3.6, then destroyed.
constexpr float kSlideIn = 0.3f, kStay = 3.0f, kSlideOut = 0.3f;
constexpr float kTop = 570, kAbove = 760, kSlotHeight = 116;

// Fast at first, then slowing: half the time covers 0.75 of the way. The clamp holds a late frame
// at the end position.
float ease(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return 1 - (1 - t) * (1 - t);
}
}  // namespace

void AchievementPopup::setAchievement(int index) {
  const auto& names = ServiceConfig::achievementNames();
  if (pic) pic->spriteName = "achv_" + std::to_string(index);
  if (titleTxt && index >= 0 && static_cast<size_t>(index) < names.size())
    titleTxt->text = achievementTitle(names[static_cast<size_t>(index)]);
}

void AchievementPopup::Update() {
  eng::keepAwake();
  shownFor = static_cast<float>(eng::world().nowMicros() - shownAt) / eng::kMicrosPerSecond;
  // Slot 0 rests at 570, slot 2 at 570 - 2 * 116 = 338.
  const float home = kTop - slot * kSlotHeight;
  float y = home;
  if (shownFor < kSlideIn)
    y = kAbove + (home - kAbove) * ease(shownFor / kSlideIn);
  else if (shownFor > kSlideIn + kStay)
    y = home + (kAbove - home) * ease((shownFor - kSlideIn - kStay) / kSlideOut);
  gameObject->localPosition = {0, std::round(y), 0};
  if (shownFor >= kSlideIn + kStay + kSlideOut) eng::Destroy(gameObject);
}

void showAchievementPopup(int index) {
  // Several at once stack downwards.
  int live = 0;
  // Takes the place below the lowest live pop-up, not the number of them: if only slot 1 is left,
  // the next gets 2. This runs before the new one is opened, so that it does not count itself.
  for (AchievementPopup* p : eng::world().FindObjectsOfType<AchievementPopup>())
    if (!p->gameObject->destroyPending()) live = std::max(live, static_cast<int>(p->slot) + 1);
  eng::GameObject* o = openServiceScreen("AchievementPopup", "AchievementPopup");
  auto* popup = o ? o->GetComponent<AchievementPopup>() : nullptr;
  if (!popup) return;
  popup->slot = static_cast<float>(std::min(live, 3));
  // Update measures from here; left at 0, shownFor would be the clock's whole value.
  popup->shownAt = eng::world().nowMicros();
  popup->setAchievement(index);
  o->localPosition = {0, kAbove, 0};
  playSnd("snd_effect", 0.6f);
}
