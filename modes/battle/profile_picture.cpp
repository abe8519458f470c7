/*
 * Fetches one player picture as a coroutine: it takes the host rules from pictureHosts, downloads
 * within them, stores the PNG and hands its name to the widget.
 */
#include "modes/battle/profile_picture.h"

#include "engine/log.h"
#include "engine/ui/picture_store.h"
#include "engine/web_request.h"
#include "modes/battle/picture_hosts.h"

namespace picture {

// `url` is taken by value because the routine goes on after the caller's string may be gone.
eng::Routine fetch(std::string url, eng::Ref<eng::UITexture> target) {
  eng::WebLimits limits;
  limits.maxBytes = kMaxBytes;
  PictureHosts from = pictureHosts();
  limits.onlyHosts = std::move(from.hosts);
  limits.privateAddresses = from.privateAddresses;
  if (limits.onlyHosts.empty()) {
    eng::Log("player picture " + url.substr(0, 200) +
             " not fetched: no games server, so no host to take pictures from");
    co_return;
  }
  eng::WebAnswer a = co_await eng::webGet(url, limits);
  if (!a.ok) {
    eng::Log("player picture " + url.substr(0, 200) + " not fetched: " + a.error);
    co_return;
  }
  std::string name = eng::putPng("player", std::move(a.text));
  if (name.empty()) {
    eng::Log("player picture " + url.substr(0, 200) + " is not a usable PNG picture; not shown");
    co_return;
  }
  // Tested only now, since the widget may have been destroyed during the wait.
  if (target) target->texture = name;
}

}  // namespace picture
