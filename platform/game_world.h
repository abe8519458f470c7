#pragma once
// Makes the world the game runs in, the same for the windowed game, the harness and the tests:
// where scenes, assets and preferences live, the build's scene list and shared templates, the sizes
// of the art and the lengths of the sounds.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/world.h"

namespace platform {

struct WorldOptions {
  std::string dataDir;  // preferences and databases; empty: memory only
  uint64_t seed = 1;
  int screenWidth = 720, screenHeight = 1280;
  bool devKeys = false;
  bool recordEvents = false;
};

// The folder holding scenes/ and assets/: $QUARROW_DATA_ROOT, else share/quarrow of an installed
// program, else the source tree it was built from.
std::string dataRoot();
// The desktop locale's territory: LC_ALL, then LC_MESSAGES, then LANG ("ko_KR.UTF-8" gives "KR").
std::string localeCountry();
// $XDG_VAR/quarrow, else ~/UNDER_HOME/quarrow: userFolder("XDG_CONFIG_HOME", ".config").
std::string userFolder(const char* xdgVar, const char* underHome);
// Where a desktop player finds what a program saved for them (exported replays): $XDG_DOWNLOAD_DIR,
// else ~/Downloads if there is one, else the home folder.
std::string downloadsFolder();
// The default data directory: $XDG_DATA_HOME/quarrow, else ~/.local/share/quarrow.
std::string defaultDataDir();
// What may be thrown away (the first screen's pictures): $XDG_CACHE_HOME/quarrow, else ~/.cache/quarrow;
// made if missing.
std::string cacheDir();

std::unique_ptr<eng::World> makeGameWorld(const WorldOptions& o);
// The same in a process that has had a world before (tests, benchmarks, tools that play many runs):
// the persistent single components of the earlier world forgotten and the shared state as at a start.
std::unique_ptr<eng::World> makeFreshGameWorld(const WorldOptions& o);

}  // namespace platform
