/*
 * Finds a mode's fixed details by its name or its scene with a scan of one constant table. The
 * returned pointer is into that table, so it stays valid for the whole run; null means no match.
 */
#include "replay/replay_modes.h"

namespace replay {
namespace {

constexpr ModeInfo kModes[] = {
    {"classic", "Main2", "CLASSIC", 0, 0},
    {"level", "Level2", "LEVEL", 1, 100000},
    {"arcade", "Arcade2", "ARCADE", 1, 100000},
    {"battle", "Multi", "BATTLE", 0, 0},
};

}  // namespace

const ModeInfo* modeByName(std::string_view name) {
  for (auto& m : kModes)
    if (name == m.name) return &m;
  return nullptr;
}

const ModeInfo* modeByScene(std::string_view scene) {
  for (auto& m : kModes)
    if (scene == m.scene) return &m;
  return nullptr;
}

bool isResult(std::string_view r) {
  return r == "over" || r == "clear" || r == "win" || r == "lose" || r == "left";
}

}  // namespace replay
