#include "services/screens/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"

const eng::TypeInfo& ScrollView::Type() {
  using T = ScrollView;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("ScrollView")
                                     .field("viewTop", &T::viewTop)
                                     .field("viewBottom", &T::viewBottom)
                                     .field("viewWidth", &T::viewWidth)
                                     .field("rowHeight", &T::rowHeight)
                                     .field("offset", &T::offset)
                                     .field("arrowKeys", &T::arrowKeys);
  return t;
}
QUARROW_COMPONENT(ScrollView)

namespace {
constexpr float kWheelRows = 1.5f;   // rows a wheel notch moves
constexpr float kKeySpeed = 7.0f;    // rows a second while an arrow is held, after the first step
constexpr float kKeyRepeat = 0.3f;   // seconds before a held arrow starts gliding
constexpr float kGlideDecay = 5.0f;  // how quickly the glide after a drag slows (per second)
}  // namespace

void clearRows(eng::GameObject* holder) {
  // Destroyed objects leave at the end of the frame; taken out of the list first, they no longer
  // count as its rows.
  std::vector<eng::GameObject*> old;
  for (auto& c : holder->children()) old.push_back(c.get());
  for (eng::GameObject* o : old) {
    o->SetParent(nullptr);
    eng::Destroy(o);
  }
}

float ScrollView::maxOffset() const {
  const auto rows = static_cast<float>(gameObject ? gameObject->children().size() : 0);
  return std::max(0.f, rows * rowHeight - (viewTop - viewBottom));
}

void ScrollView::scrollTo(float to) {
  float clamped = std::clamp(to, 0.f, maxOffset());
  if (clamped == offset) return;
  offset = clamped;
  layout();
}

void ScrollView::centreOn(int index) {
  const float middle = (viewTop - viewBottom) / 2;
  scrollTo((static_cast<float>(index) + 0.5f) * rowHeight - middle);
}

void ScrollView::layout() {
  if (!gameObject) return;
  int i = 0;
  for (auto& row : gameObject->children()) {
    const float y = viewTop - rowHeight / 2 - static_cast<float>(i) * rowHeight + offset;
    row->localPosition = {0, std::round(y), 0};
    // A row that overlaps the window shows; the panel's caps hide the part outside.
    row->SetActive(y - rowHeight / 2 < viewTop && y + rowHeight / 2 > viewBottom);
    ++i;
  }
}

void ScrollView::Update() {
  eng::World& w = eng::world();
  const float dt = w.deltaTime();
  float to = offset;

  // A finger (or the mouse) that went down inside the window drags the list.
  if (dragFinger_ >= 0) {
    const eng::Touch* t = w.input.touchById(dragFinger_);
    if (!t || t->phase == eng::TouchPhase::Ended) {
      dragFinger_ = -1;
    } else {
      const float y = gameObject->InverseTransformPoint(eng::screenToUI(w, t->position)).y;
      const float dy = y - dragLastY_;
      dragLastY_ = y;
      to += dy;
      if (dt > 0) velocity_ = 0.6f * velocity_ + 0.4f * (dy / dt);
    }
  } else {
    for (const eng::Touch& t : w.input.touches()) {
      if (t.phase != eng::TouchPhase::Began) continue;
      const eng::Vec3 p = gameObject->InverseTransformPoint(eng::screenToUI(w, t.position));
      if (p.y < viewTop && p.y > viewBottom && std::fabs(p.x) < viewWidth / 2) {
        dragFinger_ = t.fingerId;
        dragLastY_ = p.y;
        velocity_ = 0;
        break;
      }
    }
    if (dragFinger_ < 0 && std::fabs(velocity_) > 1) {
      to += velocity_ * dt;
      velocity_ *= std::max(0.f, 1 - kGlideDecay * dt);
    } else if (dragFinger_ < 0) {
      velocity_ = 0;
    }
  }

  // The wheel turned away from the player shows rows further up.
  if (w.input.wheel() != 0) {
    to -= w.input.wheel() * kWheelRows * rowHeight;
    velocity_ = 0;
  }

  // Arrow keys: one row a press, then a glide while held.
  const bool up = arrowKeys && w.input.overlayKey(eng::Key::Up);
  const bool down = arrowKeys && w.input.overlayKey(eng::Key::Down);
  if (arrowKeys && w.input.overlayKeyDown(eng::Key::Up)) to -= rowHeight;
  if (arrowKeys && w.input.overlayKeyDown(eng::Key::Down)) to += rowHeight;
  if (up != down) {
    keyHeld_ += dt;
    if (keyHeld_ > kKeyRepeat) to += (down ? 1 : -1) * kKeySpeed * rowHeight * dt;
  } else {
    keyHeld_ = 0;
  }

  if (to != offset) {
    if (to <= 0 || to >= maxOffset()) velocity_ = 0;
    scrollTo(to);
  }
}
