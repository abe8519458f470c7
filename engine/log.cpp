#include "engine/log.h"

#include <cstdio>

#include "engine/world.h"

namespace eng {

void Log(const std::string& line) {
  std::fprintf(stderr, "quarrow: %s\n", line.c_str());
  if (hasWorld()) world().event({{"log", line}});
}

}  // namespace eng
