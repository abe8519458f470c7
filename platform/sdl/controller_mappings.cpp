#include "platform/sdl/controller_mappings.h"

#include <SDL.h>
#include <sys/stat.h>

#include "engine/log.h"

namespace platform {

void loadControllerMappings(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  // SDL reads the whole file into memory: a controller list is some hundred kilobytes, never megabytes.
  if (!S_ISREG(st.st_mode) || st.st_size > (4 << 20)) {
    eng::Warn("gamepad mappings: " + path + " is not a mappings file; not read");
    return;
  }
  int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
  if (added < 0)
    eng::Warn("gamepad mappings: " + path + ": " + SDL_GetError());
  else
    eng::Log("gamepad mappings: " + std::to_string(added) + " from " + path);
}

}  // namespace platform
