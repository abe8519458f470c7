#pragma once
// SDL's input events for the game: keys, mouse, fingers and gamepads through the input router.
#include <SDL.h>

#include <map>

#include "platform/input_router.h"

namespace platform {

class SdlInput {
 public:
  explicit SdlInput(InputRouter& r) : router_(r) {}
  ~SdlInput();
  // Opens the gamepads already plugged in (SDL's game controller part must be on).
  void openPads();
  // Handles an input event; false for events that are not input.
  bool handle(const SDL_Event& e, const ScreenMap& map, int windowWidth, int windowHeight);
  bool hasPads() const { return !pads_.empty(); }

 private:
  void addPad(int deviceIndex);
  void removePad(SDL_JoystickID id);
  InputRouter& router_;
  struct Pad {
    SDL_GameController* pad = nullptr;
    float x = 0, y = 0;
  };
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace platform
