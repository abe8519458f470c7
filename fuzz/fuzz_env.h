#pragma once
// Where a fuzz target's process keeps its files: a folder of its own in memory (a file written per
// input costs no disk), and a settings file of its own for the game targets (nothing the player's
// own settings say; no house adverts, whose banner is looked for and placed every frame and is
// nothing an input steers).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzing {

inline const std::string& scratchDir() {
  // Never destroyed: the folder is removed at exit, after the statics have gone.
  static const std::string* dir = [] {
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base)) base = std::filesystem::temp_directory_path();
    auto d = base / ("quarrow-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchDir(), ec);
    });
    return new std::string(d.string());
  }();
  return *dir;
}

inline void useOwnSettings() {
  static const bool done = [] {
    std::filesystem::path dir = scratchDir() + "/config";
    std::filesystem::create_directories(dir / "quarrow");
    std::ofstream(dir / "quarrow" / "config.json") << R"({"services": {"houseAds": false}})";
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    return true;
  }();
  (void)done;
}

}  // namespace fuzzing
