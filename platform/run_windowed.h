#pragma once
// The windowed game: an SDL2 window with the renderer, SDL2_mixer sound, keyboard, mouse, touch and
// gamepads, stepping the world in fixed 1/60 s frames and drawing only when the picture changed.
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace platform {

struct WindowOptions {
  std::string dataDir;            // preferences and saved data; empty: defaultDataDir()
  uint64_t seed = 1;              // random seed
  bool devKeys = false;           // the developer shortcuts (digits, A) act
  std::string startScene = "0";   // build index or scene name to open with
  int width = 540, height = 960;  // window size at start, in screen coordinates
  bool fullscreen = false;
  // Where "market://details?id=X" links go; {id} is replaced by X.
  std::string storePage = "https://play.google.com/store/apps/details?id={id}";
  // Smoke testing: after this many frames, write what the window shows to smokeScreenshot (if set)
  // and quit. 0: play normally.
  int smokeFrames = 0;
  std::string smokeScreenshot;
  // A replay file to watch instead of playing (--replay).
  std::string replayFile;
};

// Adds the window's own options to the command line (--start-scene, --window, --fullscreen,
// --store-page; --smoke-frames and --smoke-screenshot are hidden).
void addWindowOptions(CLI::App& app, WindowOptions& o);

// Runs the game until the window is closed, the game quits or SIGTERM arrives; returns the exit
// status (0 after a clean quit, 1 when no window could be opened).
int runWindowed(const WindowOptions& o);

}  // namespace platform
