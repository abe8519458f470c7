#pragma once
// What the game may ask of the machine it runs on. The platform fills these in; headless runs keep
// the defaults, which only record what was asked.
#include <functional>
#include <string>

namespace eng {

struct AppHooks {
  std::function<void(const std::string& url)> openURL;
  std::function<void()> quit;
  std::function<void()> moveTaskToBack;
  std::function<void(const std::string& text)> toast;
  // The country of the desktop's locale, as the platform reports it ("KR", "us"); empty when unknown.
  std::function<std::string()> localeCountry;
  // True where the game plays the phone's part (every build of ours: the desktop stands in for it).
  bool isPhone = true;
};

}  // namespace eng
