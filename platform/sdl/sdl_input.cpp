/*
 * Turns SDL events into calls on the input router, which is handed game keys, key names, text,
 * pointers, wheel steps and stick positions. Keyboard events go through a table that bind fills,
 * pad buttons through a fixed mapping, and mouse and finger positions through the caller's
 * ScreenMap. Each source has its own device or pointer number, so a release can be matched to what
 * pressed. Open pads are kept by SDL instance id, along with their last left stick position.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "engine/log.h"

namespace platform {

namespace {

constexpr uint64_t kKeyboard = 0;
// Pad numbers start at 1 because 0 is the keyboard: instance id 0 becomes 1, id 3 becomes 4. Going
// through 32 bits first keeps a negative id from wrapping round to 0.
uint64_t padDevice(SDL_JoystickID id) {
  return 1 + static_cast<uint64_t>(static_cast<uint32_t>(id));
}

// A button with no game key gives Count, which lies past the real keys.
eng::Key buttonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return eng::Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return eng::Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return eng::Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return eng::Key::Down;
    case SDL_CONTROLLER_BUTTON_A:
      return eng::Key::Space;      // south face button: rotate
    case SDL_CONTROLLER_BUTTON_B:  // east face button, Back, Start: back
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_START:
      return eng::Key::Escape;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:  // either shoulder: hold
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return eng::Key::Hold;
    default:
      return eng::Key::Count;
  }
}

// The number must be the same for a finger's down, motion and up. The touch device goes into the
// upper half, so finger 5 on devices 1 and 2 gives 0x100000005 and 0x200000005.
int64_t fingerPointer(SDL_TouchID t, SDL_FingerID f) {
  return static_cast<int64_t>(static_cast<uint64_t>(f) ^ (static_cast<uint64_t>(t) << 32));
}

}  // namespace

SdlInput::SdlInput(InputRouter& r, const std::vector<KeyAction>& actions, eng::Input& labels) : router_(r) {
  bind(actions, labels);
}

// Builds the tables anew, later entries replacing earlier ones, so the actions come last. A key
// held across this call has its release looked up in the new table, which is why the frame loop
// releases everything before binding again.
void SdlInput::bind(const std::vector<KeyAction>& actions, eng::Input& labels) {
  keys_.clear();
  fullscreenKeys_.clear();
  // The developer shortcuts, unless an action takes their keys.
  const std::pair<SDL_Keycode, eng::Key> dev[] = {{SDLK_1, eng::Key::Alpha1},
                                                  {SDLK_2, eng::Key::Alpha2},
                                                  {SDLK_3, eng::Key::Alpha3},
                                                  {SDLK_4, eng::Key::Alpha4},
                                                  {SDLK_a, eng::Key::A}};
  for (auto [k, key] : dev) keys_[k] = key;
  // A list's page keys (stage select).
  const std::pair<SDL_Keycode, eng::Key> paging[] = {{SDLK_PAGEUP, eng::Key::PageUp},
                                                     {SDLK_PAGEDOWN, eng::Key::PageDown},
                                                     {SDLK_HOME, eng::Key::Home},
                                                     {SDLK_END, eng::Key::End}};
  for (auto [k, key] : paging) keys_[k] = key;
  // What edits a text field (the name dialog).
  keys_[SDLK_RETURN] = keys_[SDLK_KP_ENTER] = eng::Key::Return;
  keys_[SDLK_BACKSPACE] = eng::Key::Backspace;
  const std::vector<KeyAction> defaults = defaultKeyActions();
  for (const KeyAction& a : actions) {
    std::vector<SDL_Keycode> codes;
    std::vector<std::string> names;
    for (const std::string& n : a.keys) {
      SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
      // One bad name costs only itself: the action's other keys still count.
      if (k == SDLK_UNKNOWN) {
        eng::Warn("settings: keys." + a.name + ": no key is called \"" + n + "\"");
        continue;
      }
      codes.push_back(k);
      names.push_back(n);
    }
    // An action with an empty list, or with no name SDL knows, gets its default keys back.
    if (codes.empty()) {
      for (const KeyAction& d : defaults)
        if (d.name == a.name)
          for (const std::string& n : d.keys) {
            codes.push_back(SDL_GetKeyFromName(n.c_str()));
            names.push_back(n);
          }
    }
    for (SDL_Keycode k : codes) {
      // Count marks the full-screen action, which the window carries out and the game has no key
      // for.
      if (a.key == eng::Key::Count)
        fullscreenKeys_.push_back(k);
      else
        keys_[k] = a.key;
    }
    // The label is made from the accepted names only, so it shows no key that does not work.
    if (a.key != eng::Key::Count) labels.setKeyLabel(a.key, keyLabel(names));
  }
}

// The frame loop asks this before handle, so the press that toggles full screen does not reach the
// game even if the key is also bound there.
bool SdlInput::isFullscreenKey(SDL_Keycode k) const {
  return std::find(fullscreenKeys_.begin(), fullscreenKeys_.end(), k) != fullscreenKeys_.end();
}

// Must run before SDL_Quit, while the pads can still be closed.
SdlInput::~SdlInput() {
  for (auto& [id, p] : pads_) SDL_GameControllerClose(p.pad);
}

// Needs SDL's game controller subsystem running. A newly made SdlInput has to call this for pads
// already connected, since SDL does not announce them again.
void SdlInput::openPads() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) addPad(i);
}

// Takes SDL's device index, which shifts as pads come and go; the instance id read from the opened
// pad is what lasts.
void SdlInput::addPad(int index) {
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  if (!pad) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // SDL also sends an added event for pads that openPads has found. Opening one twice only raises
  // SDL's count on it, so this close leaves the first opening valid.
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);
    return;
  }
  pads_[id].pad = pad;
  const char* name = SDL_GameControllerName(pad);
  eng::Log(std::string("gamepad connected: ") + (name ? name : "?"));
}

void SdlInput::removePad(SDL_JoystickID id) {
  auto it = pads_.find(id);
  // Which keys a pad holds is not recorded here, so a release goes out for every key, under this
  // pad's number alone.
  if (it == pads_.end()) return;
  // Whatever it held is let go.
  for (int k = 0; k < static_cast<int>(eng::Key::Count); ++k) router_.key(padDevice(id), eng::Key(k), false);
  router_.stick(padDevice(id), 0, 0);
  SDL_GameControllerClose(it->second.pad);
  pads_.erase(it);
}

// True means the event's type belongs to input, even if the event itself was ignored. The window
// size is needed only for fingers.
bool SdlInput::handle(const SDL_Event& e, const ScreenMap& map, int ww, int wh) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats are dropped, so a held key is one press.
      if (!e.key.repeat) {
        // The name is sent for unbound keys too, and ahead of the game key.
        if (e.type == SDL_KEYDOWN) router_.keyName(SDL_GetKeyName(e.key.keysym.sym));
        auto it = keys_.find(e.key.keysym.sym);
        if (it != keys_.end()) router_.key(kKeyboard, it->second, e.type == SDL_KEYDOWN);
      }
      return true;
    case SDL_TEXTINPUT:
      router_.text(e.text.text);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Fingers come as finger events; SDL's mouse copies of them are skipped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        router_.pointerDown(InputRouter::kMouse, map.toGame(e.button.x, e.button.y));
      else
        router_.pointerUp(InputRouter::kMouse, map.toGame(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      float y = static_cast<float>(e.wheel.y);
      // A flipped wheel reports the opposite sign; turning it back makes -1 into 1.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      router_.wheel(y);
      return true;
    }
    case SDL_MOUSEMOTION:
      // Motion counts only as a drag with the left button down.
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
        router_.pointerMove(InputRouter::kMouse, map.toGame(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, while toGame gets window
      // coordinates as for the mouse: 0.5 across a 720 wide window is 360.
      eng::Vec2 p = map.toGame(e.tfinger.x * ww, e.tfinger.y * wh);
      int64_t ptr = fingerPointer(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        router_.pointerDown(ptr, p);
      else if (e.type == SDL_FINGERMOTION)
        router_.pointerMove(ptr, p);
      else
        router_.pointerUp(ptr, p);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad this field is the device index; in the removed event below it is the
      // instance id.
      addPad(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      removePad(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      router_.key(padDevice(e.cbutton.which), buttonOf(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      // Full deflection the negative way, -32768, comes out a hair beyond -1.
      float v = e.caxis.value / 32767.f;
      // An event carries one axis, so the other is taken from the last one seen: after x at 0.5, a
      // y event sends both.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.x = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.y = v;
      router_.stick(padDevice(e.caxis.which), it->second.x, it->second.y);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform
