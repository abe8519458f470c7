#pragma once
// SDL's input events for the game: keys, mouse, fingers and gamepads through the input router.
#include <SDL.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "platform/input_router.h"
#include "platform/key_bindings.h"

namespace platform {

class SdlInput {
 public:
  // The keyboard as the actions bind it; the labels of the bound keys go to `labels` for legends.
  SdlInput(InputRouter& r, const std::vector<KeyAction>& actions, eng::Input& labels);
  ~SdlInput();
  // Binds the keyboard again (the player changed a key in the settings).
  void bind(const std::vector<KeyAction>& actions, eng::Input& labels);
  // The window's own full-screen key.
  bool isFullscreenKey(SDL_Keycode k) const;
  // Opens the gamepads already plugged in (SDL's game controller part must be on).
  void openPads();
  // Handles an input event; false for events that are not input.
  bool handle(const SDL_Event& e, const ScreenMap& map, int windowWidth, int windowHeight);
  bool hasPads() const { return !pads_.empty(); }

 private:
  void addPad(int deviceIndex);
  void removePad(SDL_JoystickID id);
  InputRouter& router_;
  std::unordered_map<SDL_Keycode, eng::Key> keys_;
  std::vector<SDL_Keycode> fullscreenKeys_;
  struct Pad {
    SDL_GameController* pad = nullptr;
    float x = 0, y = 0;
  };
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace platform
