// `resource NAME FILE`: the text resource NAME reads FILE instead of the packaged one for this run.
#include "app/harness.h"
#include "app/harness_args.h"
#include "engine/world.h"

namespace {

std::string cmdResource(harness::Context& c, const std::vector<std::string>& a) {
  std::string file;
  if (a.size() != 2 || !harness::parseFile(a[1], file)) return "resource NAME FILE";
  const std::string& name = a[0];
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
      name.find('\\') != std::string::npos)
    return "not a resource name: " + name;
  c.world.resourceFiles[name] = file;
  return "";
}

const bool registered = harness::registerCommand("resource", cmdResource);

}  // namespace
