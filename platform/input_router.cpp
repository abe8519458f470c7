/*
 * Merges key presses from several devices into single key events and numbers pointers as touches.
 * Each key has a set of the devices holding it, and an event goes out only when that set becomes
 * empty or stops being empty. stick() reduces each axis to a side and feeds the same sets through
 * key(). releaseAll() empties the sets, sticks and pointers and sends the matching releases.
 */
#include "platform/input_router.h"

#include <cmath>
#include <vector>

namespace platform {

eng::Vec2 ScreenMap::toGame(double wx, double wy) const {
  double px = wx * pixelsPerPoint - viewX;
  // Window y grows downward and game y upward, so y is measured back from the viewport's lower
  // edge: with viewY 0, viewHeight 1280 and 2 pixels per point, wy 100 gives 1080.
  double py = viewY + viewHeight - wy * pixelsPerPoint;
  return {static_cast<float>(px), static_cast<float>(py)};
}

void InputRouter::key(uint64_t device, eng::Key k, bool down) {
  if (k == eng::Key::Count) return;
  auto& h = holders_[k];
  bool was = !h.empty();
  if (down)
    h.insert(device);
  else
    h.erase(device);
  bool now = !h.empty();
  if (was != now) in_.keyEvent(k, now);
}

namespace {
// -1, 0 or 1 for one axis, keeping the old side until the stick is well back.
int axisState(float v, int old) {
  // A non-finite reading counts as centred. Otherwise 0.6 gives 1, a following 0.4 keeps that 1,
  // and 0.2 drops to 0.
  if (!std::isfinite(v)) return 0;
  if (v <= -0.5f) return -1;
  if (v >= 0.5f) return 1;
  if (std::fabs(v) < 0.3f) return 0;
  return old;
}
}  // namespace

void InputRouter::stick(uint64_t device, float x, float y) {
  auto& [sx, sy] = stickState_[device];
  int nx = axisState(x, sx), ny = axisState(y, sy);
  // Sticks share the key table with the d-pads under a device number of their own.
  const uint64_t dev = device | (1ull << 63);
  if (nx != sx) {
    // The old side is released before the new one is pressed, so one stick never holds both arrows
    // of an axis.
    if (sx) key(dev, sx < 0 ? eng::Key::Left : eng::Key::Right, false);
    if (nx) key(dev, nx < 0 ? eng::Key::Left : eng::Key::Right, true);
  }
  if (ny != sy) {
    if (sy) key(dev, sy < 0 ? eng::Key::Up : eng::Key::Down, false);
    if (ny) key(dev, ny < 0 ? eng::Key::Up : eng::Key::Down, true);
  }
  sx = nx;
  sy = ny;
}

void InputRouter::pointerDown(int64_t pointer, eng::Vec2 p) {
  // A second press without a release ends the first touch, so its number is freed before a new one
  // is chosen.
  if (pointers_.count(pointer)) pointerUp(pointer, p);
  int id = 0;
  if (pointer != kMouse) {
    std::set<int> used;
    for (auto& [_, v] : pointers_) used.insert(v.first);
    id = 1;
    while (used.count(id)) ++id;
  }
  pointers_[pointer] = {id, p};
  in_.touchEvent(id, eng::TouchPhase::Began, p);
}

void InputRouter::pointerMove(int64_t pointer, eng::Vec2 p) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  it->second.second = p;
  in_.touchEvent(it->second.first, eng::TouchPhase::Moved, p);
}

void InputRouter::pointerUp(int64_t pointer, eng::Vec2 p) {
  auto it = pointers_.find(pointer);
  if (it == pointers_.end()) return;
  in_.touchEvent(it->second.first, eng::TouchPhase::Ended, p);
  pointers_.erase(it);
}

void InputRouter::releaseAll() {
  for (auto& [k, h] : holders_)
    if (!h.empty()) {
      h.clear();
      in_.keyEvent(k, false);
    }
  stickState_.clear();
  std::vector<std::pair<int64_t, eng::Vec2>> ps;
  // Copied first because pointerUp() erases from pointers_, which would invalidate this loop's
  // iterator.
  for (auto& [ptr, v] : pointers_) ps.emplace_back(ptr, v.second);
  for (auto& [ptr, pos] : ps) pointerUp(ptr, pos);
}

}  // namespace platform
