#include "services/screens/house_ad_panels.h"

#include <algorithm>
#include <cmath>

#include "audio/play_snd.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/screens/service_overlay.h"

const eng::TypeInfo& HousePromoView::Type() {
  using T = HousePromoView;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("HousePromoView")
                                     .field("icon", &T::icon)
                                     .field("titleTxt", &T::titleTxt)
                                     .field("lineTxt", &T::lineTxt)
                                     .field("getBtn", &T::getBtn)
                                     .field("link", &T::link)
                                     .field("press", &T::press)
                                     .message("open", &T::open);
  return t;
}
QUARROW_COMPONENT(HousePromoView)

const eng::TypeInfo& FullAdPanel::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<FullAdPanel>("FullAdPanel").message("close", &FullAdPanel::close);
  return t;
}
QUARROW_COMPONENT(FullAdPanel)

const eng::TypeInfo& RewardVideoPanel::Type() {
  using T = RewardVideoPanel;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("RewardVideoPanel")
                                     .field("countTxt", &T::countTxt)
                                     .field("gauge", &T::gauge)
                                     .field("stage", &T::stage)
                                     .field("doneMark", &T::doneMark)
                                     .field("closeHint", &T::closeHint)
                                     .field("startedAt", &T::startedAt)
                                     .field("paid", &T::paid)
                                     .field("length", &T::length)
                                     .message("close", &T::close);
  return t;
}
QUARROW_COMPONENT(RewardVideoPanel)

// ---------------------------------------------------------------------------------- promotion

void HousePromoView::setPromo(const HousePromo& p) {
  if (icon) icon->spriteName = p.icon;
  if (titleTxt) titleTxt->text = p.title;
  if (lineTxt) lineTxt->text = p.line;
  link = p.link;
  // A mode is offered only on the title: anywhere else a tap would abandon a game in progress (a
  // battle's round among them), so there the promotion only tells of the mode.
  press = link.empty() && eng::Find("TitleManager") ? p.press : "";
  if (!getBtn) return;
  getBtn->SetActive(!link.empty() || !press.empty());
  if (auto* s = getBtn->GetComponent<eng::UISprite>(); s && !s->spriteName.empty())
    s->spriteName = press.empty() ? "btn_getit1" : "btn_playit1";
}

void HousePromoView::open() {
  if (!link.empty()) {
    playSnd("snd_btn", 1.0f);
    eng::world().OpenURL(link);
    return;
  }
  if (press.empty()) return;
  eng::GameObject* title = eng::Find("TitleManager");
  if (!title) return;
  const std::string mode = press;
  // An interstitial that is followed goes, as any network's does (its close tells the game).
  if (auto* ad = GetComponent<FullAdPanel>()) ad->close();
  // The mode's own button is pressed: its sound, the sign-in a battle needs, and the exit question
  // closed first when the promotion stood in it.
  title->SendMessage(Notice::cancelExit, {}, eng::SendOptions::DontRequireReceiver);
  title->SendMessage(mode, {}, eng::SendOptions::DontRequireReceiver);
}

// ---------------------------------------------------------------------------------- interstitial

void FullAdPanel::Update() {
  if (!gameObject->destroyPending() && overlayBackKey()) close();
}

void FullAdPanel::close() {
  if (!gameObject || gameObject->destroyPending()) return;
  playSnd("snd_btn", 1.0f);
  eng::Destroy(gameObject);
  if (auto done = std::move(onClosed)) done();
}

// ---------------------------------------------------------------------------------- rewarded video

double RewardVideoPanel::elapsed() const {
  return static_cast<double>(eng::world().nowMicros() - startedAt) / eng::kMicrosPerSecond;
}

void RewardVideoPanel::Start() {
  if (doneMark) doneMark->SetActive(false);
}

void RewardVideoPanel::Update() {
  // Closed: it pays nothing more, even while it waits to be taken away.
  if (gameObject->destroyPending()) return;
  eng::keepAwake();  // the count-down and the gauge
  const double t = elapsed();
  if (!paid && t >= length) {
    paid = true;
    playSnd("snd_levelup", 0.8f);
    if (doneMark) doneMark->SetActive(true);
    if (closeHint) closeHint->text = "Close to collect your stars";
    if (auto f = onRewarded) f();
  }
  if (countTxt) countTxt->text = paid ? "\u2713" : std::to_string(static_cast<int>(std::ceil(length - t)));
  if (gauge) gauge->fillAmount = static_cast<float>(std::min(1.0, t / length));
  // The "video": blocks of every colour falling through the frame, each at its own pace.
  if (stage) {
    int i = 0;
    for (auto& block : stage->children()) {
      const double speed = 180 + 37 * (i % 5), phase = 97.0 * i;
      const double y = 260 - std::fmod(t * speed + phase, 560.0);
      block->localPosition = {block->localPosition.x, static_cast<float>(std::round(y)), 0};
      block->localRotation = static_cast<float>(std::fmod(t * (40 + 11 * i), 360.0));
      // Faded in at the top of the frame and out at its foot.
      if (auto* s = block->GetComponent<eng::UISprite>())
        s->color.a = static_cast<float>(std::clamp(std::min(y + 300, 260 - y) / 60.0, 0.0, 1.0));
      ++i;
    }
  }
  if (overlayBackKey()) close();
}

void RewardVideoPanel::close() {
  if (!gameObject || gameObject->destroyPending()) return;
  playSnd("snd_btn", 1.0f);
  eng::Destroy(gameObject);
  if (auto done = std::move(onClosed)) done(paid);
}
