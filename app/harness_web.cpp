// `web wait`: blocks, without running frames, until every web request out has its answer, so that a
// script which fetches stays repeatable: the answers are then handed to the game on the next frame.
#include "app/harness.h"
#include "engine/world.h"

namespace {

// Longer than any request's own time-out can be.
constexpr double kMaxWaitSeconds = 120;

std::string cmdWeb(harness::Context& c, const std::vector<std::string>& a) {
  if (a.size() != 1 || a[0] != "wait") return "web wait";
  if (!c.world.web.waitAnswered(kMaxWaitSeconds)) return "web requests still out after 120 s";
  return "";
}

const bool registered = harness::registerCommand("web", cmdWeb);

}  // namespace
