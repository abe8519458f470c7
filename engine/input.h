#pragma once
// Input as the game reads it: one snapshot per frame of keys and touches.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace eng {

// The game's keys. Hold is the hold key (C or Shift on a keyboard, a shoulder button on a gamepad);
// Return and Backspace edit a text field.
enum class Key {
  Left,
  Right,
  Up,
  Down,
  Space,
  Escape,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  A,
  Hold,
  PageUp,
  PageDown,
  Home,
  Return,
  Backspace,
  End,
  Count
};
// The harness's key names (Left Right Up Down Space Escape 1 2 3 4 A PageUp PageDown Home Return
// Backspace End, and C or Shift for Hold); Count when unknown.
Key keyFromName(std::string_view name);

// One of the game's actions and the desktop keys that press it ("Left", "C", "Left Shift", "F11").
struct KeyAction {
  std::string name;               // as the settings name it ("left", "hold")
  Key key;                        // the game's key; Count for the window's own full-screen toggle
  std::vector<std::string> keys;  // the desktop's key names
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vec2 position;  // screen pixels from the bottom-left corner
  TouchPhase phase = TouchPhase::Began;
};

// What came in from the machine since the last snapshot, as it came (a replay records this and
// feeds it back before the same frame's snapshot).
struct InputArrival {
  enum Kind : uint8_t { KeyDown, KeyUp, Touch, Wheel, Text } kind = KeyDown;
  Key key = Key::Count;
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 pos;
  float wheel = 0;
  std::string text;
};

// Raw events arrive at any time; the frame's snapshot is taken at its start.
class Input {
 public:
  void keyEvent(Key k, bool down);
  void touchEvent(int id, TouchPhase phase, Vec2 pos);
  // The mouse wheel, in notches: positive when turned away from the player (scroll up).
  void wheelEvent(float notches);
  // Text typed (UTF-8), as the keyboard layout and input method made it.
  void textEvent(const std::string& utf8);
  // Start of frame: turns the events since the last frame into this frame's state.
  void snapshot();

  // While a screen of the platform's own is over the game (a service's screen, a full-screen advert),
  // it takes the keys, as a phone's system screen would: the game's reads see none, and the screen
  // reads them through overlayKey*(). Counted, so overlays may stack.
  void addOverlay() { ++overlays_; }
  void removeOverlay() { overlays_ = overlays_ > 0 ? overlays_ - 1 : 0; }
  bool overlaid() const { return overlayForced_ >= 0 ? overlayForced_ == 1 : overlays_ > 0; }
  // A replay sets what the recorded game's keys were hidden by (-1: the real overlays count again).
  void forceOverlay(int on) { overlayForced_ = on; }
  // While on, every raw event is also kept in arrivals() until takeArrivals().
  void setTapping(bool on) {
    tapping_ = on;
    arrivals_.clear();
  }
  std::vector<InputArrival> takeArrivals() { return std::exchange(arrivals_, {}); }
  // Feeds one recorded arrival back as the machine gave it.
  void replay(const InputArrival& a);

  bool GetKey(Key k) const { return !overlaid() && held_[idx(k)]; }
  bool GetKeyDown(Key k) const { return !overlaid() && down_[idx(k)]; }
  bool GetKeyUp(Key k) const { return !overlaid() && up_[idx(k)]; }
  bool overlayKey(Key k) const { return held_[idx(k)]; }
  bool overlayKeyDown(Key k) const { return down_[idx(k)]; }
  // The wheel's turn this frame, in notches.
  float wheel() const { return wheel_; }
  // The text typed since the last frame (a text field reads it; the game's keys stay as they are).
  const std::string& text() const { return text_; }
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // A key or a finger is down, or events wait for the next frame: what is held acts as time passes.
  bool anyHeld() const;
  const Touch* touchById(int id) const;

  // What the player presses for a key, as the platform binds it ("←", "C / Shift"), for legends.
  const std::string& keyLabel(Key k) const { return labels_[idx(k)]; }
  void setKeyLabel(Key k, std::string label);

  // The key map: which desktop keys press which of the game's keys. The window binds its keyboard by
  // it (again whenever bindingsVersion() changes); the settings read and change it. Setting it sets
  // the labels too. `base` is what the player's own keys go over (the settings file's).
  void setBindings(std::vector<KeyAction> now, std::vector<KeyAction> base);
  const std::vector<KeyAction>& bindings() const { return bindings_; }
  const std::vector<KeyAction>& baseBindings() const { return baseBindings_; }
  int bindingsVersion() const { return bindingsVersion_; }
  // The desktop's name of a key pressed, whatever it is bound to; keyNamePressed() is this frame's
  // first, "" when none (the settings wait for it to bind a key).
  void keyNameEvent(const std::string& name);
  const std::string& keyNamePressed() const { return keyName_; }

 private:
  static size_t idx(Key k) { return static_cast<size_t>(k); }
  struct KeyEvent {
    Key key;
    bool down;
  };
  struct TouchEvent {
    int id;
    TouchPhase phase;
    Vec2 pos;
  };
  static constexpr size_t N = static_cast<size_t>(Key::Count);
  std::array<bool, N> held_{}, down_{}, up_{};
  std::array<std::string, N> labels_ = defaultLabels();
  static std::array<std::string, N> defaultLabels();
  std::vector<KeyEvent> keyQueue_;
  std::vector<TouchEvent> touchQueue_;
  std::vector<Touch> touches_;
  float wheelQueue_ = 0, wheel_ = 0;
  int overlays_ = 0;
  int overlayForced_ = -1;
  bool tapping_ = false;
  std::vector<InputArrival> arrivals_;
  std::string textQueue_, text_;
  std::string keyNameQueue_, keyName_;
  std::vector<KeyAction> bindings_, baseBindings_;
  int bindingsVersion_ = 0;
};

}  // namespace eng
