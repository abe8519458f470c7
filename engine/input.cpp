/*
 * Turns events that arrive between frames into one fixed state for each frame. The event methods
 * only queue, and while tapping_ is set they also record arrivals, which replay() can feed back
 * through the same methods. snapshot() then turns the queues into held, pressed and released keys,
 * touches, wheel, text and a key name. A key or touch change that cannot be shown yet stays queued
 * for the next snapshot.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/key_bindings.h"

namespace eng {

Key keyFromName(std::string_view n) {
  static constexpr std::pair<std::string_view, Key> names[] = {
      {"Left", Key::Left},  {"Right", Key::Right},   {"Up", Key::Up},
      {"Down", Key::Down},  {"Space", Key::Space},   {"Escape", Key::Escape},
      {"1", Key::Alpha1},   {"2", Key::Alpha2},      {"3", Key::Alpha3},
      {"4", Key::Alpha4},   {"A", Key::A},           {"C", Key::Hold},
      {"Shift", Key::Hold}, {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
      {"Home", Key::Home},  {"Return", Key::Return}, {"Backspace", Key::Backspace},
      {"End", Key::End},
  };
  for (auto& [name, k] : names)
    if (name == n) return k;
  // Key::Count stands for "no such key"; keyEvent and setKeyLabel ignore it, so it never becomes
  // an array index.
  return Key::Count;
}

std::array<std::string, Input::N> Input::defaultLabels() {
  std::array<std::string, N> l;
  l[idx(Key::Left)] = "\u2190";
  l[idx(Key::Right)] = "\u2192";
  l[idx(Key::Up)] = "\u2191";
  l[idx(Key::Down)] = "\u2193";
  l[idx(Key::Space)] = "Space";
  l[idx(Key::Escape)] = "Esc";
  l[idx(Key::Alpha1)] = "1";
  l[idx(Key::Alpha2)] = "2";
  l[idx(Key::Alpha3)] = "3";
  l[idx(Key::Alpha4)] = "4";
  l[idx(Key::A)] = "A";
  l[idx(Key::Hold)] = "C / Shift";
  return l;
}

void Input::setKeyLabel(Key k, std::string label) {
  if (k != Key::Count) labels_[idx(k)] = std::move(label);
}

void Input::keyEvent(Key k, bool down) {
  if (k == Key::Count) return;
  keyQueue_.push_back({k, down});
  if (!tapping_) return;
  InputArrival a;
  a.kind = down ? InputArrival::KeyDown : InputArrival::KeyUp;
  a.key = k;
  arrivals_.push_back(std::move(a));
}

void Input::touchEvent(int id, TouchPhase phase, Vec2 pos) {
  touchQueue_.push_back({id, phase, pos});
  if (!tapping_) return;
  InputArrival a;
  a.kind = InputArrival::Touch;
  a.id = id;
  a.phase = phase;
  a.pos = pos;
  arrivals_.push_back(std::move(a));
}

void Input::wheelEvent(float notches) {
  wheelQueue_ += notches;
  if (!tapping_) return;
  InputArrival a;
  a.kind = InputArrival::Wheel;
  a.wheel = notches;
  arrivals_.push_back(std::move(a));
}

// A piece that would take the queue past 4096 bytes is dropped whole, so no character is cut in
// half, and it is not recorded either. With 4090 bytes queued, 6 more fit and 7 do not.
void Input::textEvent(const std::string& utf8) {
  // A runaway input method cannot flood a frame.
  if (textQueue_.size() + utf8.size() > 4096) return;
  textQueue_ += utf8;
  if (!tapping_) return;
  InputArrival a;
  a.kind = InputArrival::Text;
  a.text = utf8;
  arrivals_.push_back(std::move(a));
}

void Input::replay(const InputArrival& a) {
  switch (a.kind) {
    case InputArrival::KeyDown:
    case InputArrival::KeyUp:
      keyEvent(a.key, a.kind == InputArrival::KeyDown);
      break;
    case InputArrival::Touch:
      touchEvent(a.id, a.phase, a.pos);
      break;
    case InputArrival::Wheel:
      wheelEvent(a.wheel);
      break;
    case InputArrival::Text:
      textEvent(a.text);
      break;
  }
}

void Input::keyNameEvent(const std::string& name) {
  // Keeps the first name until the next snapshot; later ones are dropped.
  if (keyNameQueue_.empty() && name.size() <= 32) keyNameQueue_ = name;
}

void Input::setBindings(std::vector<KeyAction> now, std::vector<KeyAction> base) {
  // The labels are taken first, because `now` is moved from below.
  for (const KeyAction& a : now)
    if (a.key != Key::Count) setKeyLabel(a.key, eng::keyLabel(a.keys));
  bindings_ = std::move(now);
  baseBindings_ = std::move(base);
  ++bindingsVersion_;
}

void Input::snapshot() {
  keyName_.clear();
  keyName_.swap(keyNameQueue_);
  wheel_ = wheelQueue_;
  wheelQueue_ = 0;
  text_.clear();
  text_.swap(textQueue_);
  down_.fill(false);
  up_.fill(false);
  // Each key changes at most once a frame, so every press and release is seen, in order, whatever
  // their timing: a press and release between two frames is down in one frame and up in the next, and
  // what comes after them waits its turn (a bouncing pad, a hitch, a stall).
  std::array<bool, N> changed{}, waiting{};
  std::vector<KeyEvent> later;
  for (auto& e : keyQueue_) {
    size_t i = idx(e.key);
    // Once one event of a key has to wait, its later ones must too. For down, up, down on a
    // released key, the last down would otherwise match held_, be dropped as no change, and leave
    // the key released. Instead the three take effect in three successive frames.
    if (waiting[i]) {
      later.push_back(e);
      continue;
    }
    if (e.down == held_[i]) continue;  // no change
    if (changed[i]) {
      waiting[i] = true;
      later.push_back(e);
      continue;
    }
    changed[i] = true;
    held_[i] = e.down;
    (e.down ? down_ : up_)[i] = true;
  }
  keyQueue_ = std::move(later);

  // Touches that ended last frame are gone; the rest are stationary until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  std::vector<TouchEvent> laterTouches;
  for (auto& e : touchQueue_) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    if (e.phase == TouchPhase::Began) {
      if (it != touches_.end()) {
        // The finger lifted in this same snapshot, so its new touch waits until the ended one has
        // been shown and removed.
        if (it->phase == TouchPhase::Ended) {
          laterTouches.push_back(e);
          continue;
        }
        it->position = e.pos;
        continue;
      }
      touches_.push_back({e.id, e.pos, TouchPhase::Began});
    } else if (it != touches_.end()) {
      // Events after that lift belong to the touch that is waiting, so they wait behind it.
      if (it->phase == TouchPhase::Ended) {
        laterTouches.push_back(e);
        continue;
      }
      it->position = e.pos;
      if (e.phase == TouchPhase::Ended) {
        // A tap that begins and ends between two frames shows as Began now, already at its last
        // position, and as Ended in the next frame.
        if (it->phase == TouchPhase::Began) {
          laterTouches.push_back(e);  // let the game see the touch for one frame first
          continue;
        }
        it->phase = TouchPhase::Ended;
      } else if (it->phase != TouchPhase::Began) {
        // A new touch that has already moved stays Began, so its start is not lost; only its
        // position is updated.
        it->phase = TouchPhase::Moved;
      }
    }
  }
  touchQueue_ = std::move(laterTouches);
}

// The pointer leads into touches_, which snapshot() changes, so keep the id rather than the
// pointer from frame to frame.
const Touch* Input::touchById(int id) const {
  for (auto& t : touches_)
    if (t.fingerId == id) return &t;
  return nullptr;
}

// Counts queued events as well as the current state, so a release or touch put off to the next
// frame still counts as input in progress.
bool Input::anyHeld() const {
  return !touches_.empty() || !keyQueue_.empty() || !touchQueue_.empty() || wheelQueue_ != 0 ||
         !textQueue_.empty() || std::find(held_.begin(), held_.end(), true) != held_.end();
}

}  // namespace eng
