#pragma once
// Player pictures: fetched over http(s) into a picture widget, only from the hosts picture_hosts.h
// allows and with no redirect. Only a PNG of a sensible size is shown; any failure (a bad address, no answer,
// too large, not a picture) leaves the widget as it was, so the placeholder stays.
#include <string>

#include "engine/routine.h"
#include "engine/ui/widget.h"

namespace picture {

constexpr size_t kMaxBytes = 512 * 1024;

// The routine that fetches `url` and shows it in `target` (the setProfileImg routines).
eng::Routine fetch(std::string url, eng::Ref<eng::UITexture> target);

}  // namespace picture
