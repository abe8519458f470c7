#pragma once
// How a flight's curve shows in the harness: its four points, or null before the flight.
#include <nlohmann/json.hpp>
#include <optional>

#include "effects/bezier.h"
#include "engine/json_float.h"

inline nlohmann::json curveJson(const std::optional<Bezier>& b) {
  if (!b) return nullptr;
  auto v = [](const eng::Vec3& p) {
    return nlohmann::json::array({eng::jsonFloat(p.x), eng::jsonFloat(p.y), eng::jsonFloat(p.z)});
  };
  return {{"p0", v(b->p0)}, {"p1", v(b->p1)}, {"p2", v(b->p2)}, {"p3", v(b->p3)}};
}
