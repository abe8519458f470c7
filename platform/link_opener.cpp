/*
 * Opens links through desktopLink() and openInBrowser(), and collects failures in a locked list
 * that showFailures() later turns into toasts.
 */
#include "platform/link_opener.h"

#include "engine/log.h"
#include "platform/open_url.h"
#include "ui/toast.h"

namespace platform {

void LinkOpener::open(const std::string& url) {
  auto link = desktopLink(url, storePage_);
  if (!link) {
    eng::Log("link refused: " + url.substr(0, 200));
    showToast("This link cannot be opened here.");
    return;
  }
  // The callback holds its own share of the list and never touches this object.
  auto failed = failed_;
  auto note = [failed, l = *link] {
    std::lock_guard<std::mutex> g(failed->m);
    failed->links.push_back(l);
  };
  // On false the callback has not been called, so the failure is noted here.
  if (!openInBrowser(*link, note)) note();
}

void LinkOpener::showFailures() {
  std::vector<std::string> links;
  {
    std::lock_guard<std::mutex> g(failed_->m);
    // Swapping empties the list and keeps the lock short; the toasts are made without it.
    links.swap(failed_->links);
  }
  for (const std::string& l : links) {
    eng::Log("could not open " + l);
    showToast("No browser could open the page. Its address: " + l);
  }
}

}  // namespace platform
