#pragma once
// What a world told the outside since the last read (the harness's events), sorted out for a test.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/world.h"

namespace support {

// The events that carry `kind` ("sound", "music", "service", "log", "scene", ...).
inline std::vector<nlohmann::json> events(eng::World& w, const char* kind) {
  std::vector<nlohmann::json> out;
  for (auto& e : w.takeEvents())
    if (e.contains(kind)) out.push_back(e);
  return out;
}
// The argument lists of the service calls by that operation.
inline std::vector<nlohmann::json> serviceCalls(eng::World& w, const std::string& op) {
  std::vector<nlohmann::json> out;
  for (auto& e : w.takeEvents())
    if (e.contains("service") && e["service"] == op) out.push_back(e["args"]);
  return out;
}
inline std::vector<std::string> soundNames(eng::World& w) {
  std::vector<std::string> out;
  for (auto& e : events(w, "sound")) out.push_back(e["sound"]);
  return out;
}

}  // namespace support
