/*
 * Each frame, Update() either resets everything while shown() is false, or repairs the focus,
 * places the ring and only then reads the keys. That order matters: showRing() and the key press
 * index buttons with focus unchecked, relying on shown() having found a usable button and
 * firstFocus() having picked one.
 */
#include "ui/panel_keys.h"

#include <cmath>

#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"

const eng::TypeInfo& PanelKeys::Type() {
  using T = PanelKeys;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("PanelKeys")
                                     .field("buttons", &T::buttons)
                                     .field("mainButtons", &T::mainButtons)
                                     .readOnly("focus", [](const T& k) { return k.focus; })
                                     .readOnly("shownFrames", [](const T& k) { return k.shownFrames; });
  return t;
}
QUARROW_COMPONENT(PanelKeys)

namespace {

eng::TouchArea* areaOf(const eng::Ref<eng::GameObject>& b) {
  return b ? b->GetComponent<eng::TouchArea>() : nullptr;
}

}  // namespace

// Rejects -1 and indices past the end, so Update() can pass focus in whatever state it is.
bool PanelKeys::usable(int i) const {
  if (i < 0 || i >= static_cast<int>(buttons.size())) return false;
  const eng::Ref<eng::GameObject>& b = buttons[i];
  eng::TouchArea* a = areaOf(b);
  return a && a->isEnabled && b->activeInHierarchy();
}

bool PanelKeys::shown() const {
  // Panels are put away by moving them off the screen (or switching them off); one at the middle of
  // the screen is the one in front.
  if (!gameObject || !gameObject->activeInHierarchy()) return false;
  const eng::Vec3& at = gameObject->localPosition;
  if (std::fabs(at.x) > 600 || std::fabs(at.y) > 900) return false;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    if (usable(i)) return true;
  return false;
}

int PanelKeys::firstFocus() const {
  // A main button counts only if it is also listed in buttons, because focus is an index into that
  // list.
  for (const auto& m : mainButtons)
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
      if (buttons[i].get() == m.get() && usable(i)) return i;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    if (usable(i)) return i;
  return -1;
}

void PanelKeys::step(int dir) {
  // Skips unusable buttons and stops at the ends without wrapping: with 0 and 2 usable, a step of
  // 1 from 0 lands on 2, and another stays there.
  for (int i = focus + dir; i >= 0 && i < static_cast<int>(buttons.size()); i += dir)
    if (usable(i)) {
      focus = i;
      return;
    }
}

void PanelKeys::Update() {
  if (!shown()) {
    focus = -1;
    shownFrames = 0;
    hideRing();
    return;
  }
  // The count stops at kSettleFrames, so keys are first read on the 24th shown frame.
  if (shownFrames < kSettleFrames) ++shownFrames;
  // A panel that just came, or whose focused button went away (greyed, hidden): back to the main one.
  if (!usable(focus)) focus = firstFocus();
  showRing();
  if (shownFrames < kSettleFrames) return;
  const eng::Input& in = eng::world().input;
  using eng::Key;
  if (in.GetKeyDown(Key::Left) || in.GetKeyDown(Key::Up)) step(-1);
  if (in.GetKeyDown(Key::Right) || in.GetKeyDown(Key::Down)) step(1);
  showRing();
  if (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space)) {
    // The press may take this panel away, so self is tested before members are used again.
    eng::Ref<PanelKeys> self(this);
    if (eng::TouchArea* a = areaOf(buttons[focus])) {
      a->press();
      a->release(true);
    }
    if (self && !shown()) hideRing();
  }
}

void PanelKeys::showRing() {
  const eng::Ref<eng::GameObject>& b = buttons[focus];
  eng::TouchArea* a = areaOf(b);
  if (!a) return;
  // The ring is a child of the focused button, so a new focus needs a new ring.
  if (!ring_ || ring_->parent() != b.get()) {
    hideRing();
    eng::GameObject* r = eng::world().CreateObject("focusRing", b.get());
    auto* s = r->AddComponent<eng::UISprite>();
    s->spriteName = "focus_ring";
    ring_ = eng::Ref<eng::GameObject>(r);
  }
  ring_->localPosition = a->center;
  if (auto* s = ring_->GetComponent<eng::UISprite>()) {
    s->width = a->width + 20;
    s->height = a->height + 20;
  }
}

void PanelKeys::hideRing() {
  if (ring_) eng::Destroy(ring_.get());
  ring_ = {};
}
