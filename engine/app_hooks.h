#pragma once
// What the game may ask of the machine it runs on. The platform fills these in; headless runs keep
// the defaults, which only record what was asked.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct AppHooks {
  std::function<void(const std::string& url)> openURL;
  std::function<void()> quit;
  std::function<void()> moveTaskToBack;
  std::function<void(const std::string& text)> toast;
  // The country of the desktop's locale, as the platform reports it ("KR", "us"); empty when unknown.
  std::function<std::string()> localeCountry;
  // Reads a rectangle of the frame as it is drawn now: x and y in screen pixels from the bottom-left
  // corner, 24-bit RGB rows top first. False (nothing read) where no frame can be drawn.
  std::function<bool(int x, int y, int width, int height, std::vector<uint8_t>& rgb)> readPixels;
  // Where the kept replays live and where an export goes (and an import looks); empty where the run
  // keeps none.
  std::string replayFolder, exportFolder;
  // Watch a kept replay: the window shows it in its viewer and comes back to the replays screen.
  std::function<void(const std::string& file)> watchReplay;
  // True where the game plays the phone's part (every build of ours: the desktop stands in for it).
  bool isPhone = true;
};

}  // namespace eng
