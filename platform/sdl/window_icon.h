#pragma once
#include <SDL.h>

namespace platform {
// Gives the window the game's own app icon from the sprite catalog.
void setWindowIcon(SDL_Window* w);
}  // namespace platform
