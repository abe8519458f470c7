#pragma once
// Turns the desktop's devices into the game's input: several devices may hold the same key (an arrow
// on the keyboard and the d-pad), a stick acts as arrows with some hysteresis, and the mouse and each
// finger become touches in the game's screen pixels.
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "engine/input.h"

namespace platform {

// Where the game's screen sits in the window: window coordinates (top-left origin) times
// pixelsPerPoint give drawable pixels; the viewport is in those pixels.
struct ScreenMap {
  double pixelsPerPoint = 1;
  double viewX = 0, viewY = 0, viewWidth = 1, viewHeight = 1;
  // A point of the window to the game's screen pixels, from the viewport's bottom-left corner.
  eng::Vec2 toGame(double windowX, double windowY) const;
};

class InputRouter {
 public:
  explicit InputRouter(eng::Input& in) : in_(in) {}

  // A key held by one device; `device` tells devices apart (0 the keyboard, then one per pad and
  // input). The game sees the key down while any device holds it.
  void key(uint64_t device, eng::Key k, bool down);
  // A stick's position, each axis -1..1 (y grows downward): past 0.5 holds the arrow, back under
  // 0.3 lets it go.
  void stick(uint64_t device, float x, float y);

  // Pointers: the mouse (id 0 is its own) and fingers, by the device's own ids. The game sees touch
  // 0 for the mouse and the lowest free number from 1 for each finger.
  void pointerDown(int64_t pointer, eng::Vec2 gamePx);
  void pointerMove(int64_t pointer, eng::Vec2 gamePx);
  void pointerUp(int64_t pointer, eng::Vec2 gamePx);
  static constexpr int64_t kMouse = -1;
  // The mouse wheel, in notches (positive: turned away from the player).
  void wheel(float notches) { in_.wheelEvent(notches); }

  void text(const std::string& utf8) { in_.textEvent(utf8); }
  // The desktop's name of a key pressed, bound or not.
  void keyName(const std::string& name) { in_.keyNameEvent(name); }

  // Lets go of every key and touch (focus lost: nothing stays stuck down).
  void releaseAll();

  bool held(eng::Key k) const { return holders_.count(k) && !holders_.at(k).empty(); }

 private:
  eng::Input& in_;
  std::map<eng::Key, std::set<uint64_t>> holders_;
  std::map<uint64_t, std::pair<int, int>> stickState_;     // device -> (x -1/0/1, y -1/0/1)
  std::map<int64_t, std::pair<int, eng::Vec2>> pointers_;  // device pointer -> (touch id, last position)
};

}  // namespace platform
