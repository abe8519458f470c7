// `drop FILE`: a file dropped on the window, as the windowed game hands it over.
#include "app/harness.h"
#include "app/harness_args.h"
#include "engine/world.h"
#include "replay/replays_screen.h"

namespace {

std::string cmdDrop(harness::Context& c, const std::vector<std::string>& a) {
  std::string file;
  if (a.size() != 1 || !harness::parseFile(a[0], file)) return "drop FILE";
  replay::importDropped(c.world, file);
  return "";
}

const bool registered = harness::registerCommand("drop", cmdDrop);

}  // namespace
