#pragma once
// The game's "open a link" on the desktop: the link goes to the desktop's browser; a link that cannot
// be opened (refused, no opener, or an opener that finds no browser) shows the player a toast with
// its address instead, so the button never seems to do nothing.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class LinkOpener {
 public:
  // `storePage` is where "market://details?id=X" links go ({id} replaced by X).
  explicit LinkOpener(std::string storePage) : storePage_(std::move(storePage)) {}
  void open(const std::string& url);
  // On the game's thread, once a frame: the toasts of links whose opener has failed since.
  void showFailures();

 private:
  // Told from the opener's thread, which may outlive this object.
  struct Failed {
    std::mutex m;
    std::vector<std::string> links;
  };
  std::string storePage_;
  std::shared_ptr<Failed> failed_ = std::make_shared<Failed>();
};

}  // namespace platform
