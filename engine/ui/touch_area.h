#pragma once
// A touch area: a box that takes touches, with press, release and click notices bound to messages.
// A touch reaches only the topmost area under it (the last one drawn), so a panel over the play
// screen blocks the controls beneath it.
#include <vector>

#include "engine/binding.h"
#include "engine/component.h"

namespace eng {

class World;

class TouchArea : public ComponentT<TouchArea> {
 public:
  static const TypeInfo& Type();
  int width = 100;
  int height = 100;
  Vec3 center{};
  bool isEnabled = true;
  std::vector<Binding> onPress;
  std::vector<Binding> onRelease;
  std::vector<Binding> onClick;
  bool pressed = false;

  // The toolkit's notices; the harness's press/release/click call them directly.
  void press();
  void release(bool click);
  bool contains(const Vec3& uiPoint) const;
  bool wantsUpdate() const override { return false; }
};

// Screen pixels (origin bottom-left) to UI units (origin at the centre, 1280 units high or the UI
// root's content height).
Vec3 screenToUI(const World& w, Vec2 px);
float uiUnitsPerPixel(const World& w);
// The topmost enabled touch area under a point in UI units, or null.
TouchArea* touchAreaAt(const World& w, const Vec3& uiPoint);
// Called by the world after the input snapshot: presses and releases the areas under touches.
void dispatchTouches(World& w);
// The touch area a finger pressed lets go without a click (the finger turned out to scroll a list).
void cancelTouch(World& w, int fingerId);

}  // namespace eng
