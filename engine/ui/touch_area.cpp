/*
 * Finds the touch area under a finger and drives its press, release and click. dispatchTouches
 * turns a new touch into a press and notes in the world's heldAreas which area the finger took;
 * when the finger lifts, that same area is released, wherever the finger is by then. cancelTouch
 * ends a hold early. Handlers can change the object tree, so areas and components are held through
 * Ref across such calls.
 */
#include "engine/ui/touch_area.h"

#include <cmath>
#include <unordered_map>

#include "engine/type_builder.h"
#include "engine/ui/ui_root.h"
#include "engine/world.h"

namespace eng {

const TypeInfo& TouchArea::Type() {
  static const TypeInfo t = TypeBuilder<TouchArea>("TouchArea")
                                .field("width", &TouchArea::width)
                                .field("height", &TouchArea::height)
                                .field("center", &TouchArea::center)
                                .field("isEnabled", &TouchArea::isEnabled)
                                .field("onPress", &TouchArea::onPress)
                                .field("onRelease", &TouchArea::onRelease)
                                .field("onClick", &TouchArea::onClick)
                                .readOnly("pressed", [](const TouchArea& a) { return a.pressed; });
  return t;
}
QUARROW_COMPONENT(TouchArea)

static void notifyPress(GameObject* o, bool pressed) {
  // An OnPress handler may add or destroy components, which would upset a loop over the live list;
  // so the Refs are gathered first and each is checked before its call.
  std::vector<Ref<Component>> comps;
  for (auto& c : o->components()) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get()) world().guarded("OnPress", [&] { c->OnPress(pressed); });
}

void TouchArea::press() {
  if (!isEnabled || !gameObject) return;
  pressed = true;
  // A handler may destroy this area, so its members may be read after the notices only if self
  // still holds.
  Ref<TouchArea> self(this);
  notifyPress(gameObject, true);
  if (!self) return;
  // Fired from a copy, so a binding that edits onPress does not disturb the loop.
  auto bindings = onPress;
  for (auto& b : bindings) b.fire();
}

void TouchArea::release(bool click) {
  if (!gameObject) return;
  // Remembered before it is cleared, because a click needs a press that took effect; press() on a
  // disabled area leaves it false.
  bool was = pressed;
  pressed = false;
  Ref<TouchArea> self(this);
  notifyPress(gameObject, false);
  if (!self) return;
  auto releases = onRelease;
  for (auto& b : releases) b.fire();
  if (click && was && isEnabled) {
    auto clicks = onClick;
    for (auto& b : clicks) b.fire();
  }
}

bool TouchArea::contains(const Vec3& p) const {
  Vec3 c = gameObject->TransformPoint(center);
  Vec3 s = gameObject->worldScale();
  // fabs keeps a mirrored object touchable: width 100 at scale -2 gives a half width of 100. The
  // box stays aligned with the axes whatever the object's rotation, and its edges count as inside.
  float hw = std::fabs(width * s.x) / 2, hh = std::fabs(height * s.y) / 2;
  return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}

float uiUnitsPerPixel(const World& w) {
  // Used when there is no "UI Root" object or it has no UIRoot component.
  float h = 1280;
  if (GameObject* r = w.findPath("UI Root"))
    if (auto* root = r->GetComponent<UIRoot>()) h = static_cast<float>(root->contentHeight());
  return w.screenHeight > 0 ? h / static_cast<float>(w.screenHeight) : 1.f;
}

Vec3 screenToUI(const World& w, Vec2 px) {
  float k = uiUnitsPerPixel(w);
  // One factor serves both axes, as it comes from the height alone. On a 360 by 640 screen with
  // 1280 units k is 2, so the top right pixel corner (360, 640) becomes (360, 640) and the middle
  // (180, 320) becomes (0, 0).
  return {(px.x - w.screenWidth / 2.f) * k, (px.y - w.screenHeight / 2.f) * k, 0};
}

static void collect(GameObject* o, std::vector<TouchArea*>& out) {
  // An inactive or dying object takes its whole subtree out of the search.
  if (!o->activeSelf() || o->destroyPending()) return;
  for (auto& c : o->components())
    if (auto* a = dynamic_cast<TouchArea*>(c.get()); a && a->enabled && a->isEnabled) out.push_back(a);
  for (auto& ch : o->children()) collect(ch.get(), out);
}

TouchArea* touchAreaAt(const World& w, const Vec3& p) {
  std::vector<TouchArea*> areas;
  for (auto& r : w.roots()) collect(r.get(), areas);
  // collect lists parents before children and earlier siblings before later ones, so searching
  // from the back lets the topmost area win.
  for (auto it = areas.rbegin(); it != areas.rend(); ++it)
    if ((*it)->contains(p)) return *it;
  return nullptr;
}

void dispatchTouches(World& w) {
  auto& held = w.heldAreas;
  for (const Touch& t : w.input.touches()) {
    if (t.phase == TouchPhase::Began) {
      if (TouchArea* a = touchAreaAt(w, screenToUI(w, t.position))) {
        // Noted before press(), so a handler that calls cancelTouch for this finger already finds
        // the hold.
        held[t.fingerId] = Ref<Component>(a);
        a->press();
      }
    } else if (t.phase == TouchPhase::Ended) {
      auto it = held.find(t.fingerId);
      if (it == held.end()) continue;
      auto* a = static_cast<TouchArea*>(it->second.get());
      // Erased before release(), so a handler that calls cancelTouch for this finger finds nothing
      // and cannot release the area twice.
      held.erase(it);
      if (!a) continue;
      // A click needs the lift to be over the same area and that area to be topmost; if another
      // one covers it by now, this is a plain release.
      bool over = touchAreaAt(w, screenToUI(w, t.position)) == a;
      a->release(over);
    }
  }
}

void cancelTouch(World& w, int fingerId) {
  auto it = w.heldAreas.find(fingerId);
  if (it == w.heldAreas.end()) return;
  auto* a = static_cast<TouchArea*>(it->second.get());
  // With the entry gone, the finger's later Ended touch is skipped, so no second release or click
  // follows.
  w.heldAreas.erase(it);
  if (a) a->release(false);
}

}  // namespace eng
