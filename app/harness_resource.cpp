// `resource NAME FILE`: the text resource NAME reads FILE instead of the packaged one for this run.
#include "app/harness.h"
#include "engine/world.h"

namespace {

std::string cmdResource(harness::Context& c, const std::vector<std::string>& a) {
  if (a.size() != 2) return "resource NAME FILE";
  const std::string& name = a[0];
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
      name.find('\\') != std::string::npos)
    return "not a resource name: " + name;
  c.world.resourceFiles[name] = a[1];
  return "";
}

const bool registered = harness::registerCommand("resource", cmdResource);

}  // namespace
