#pragma once
// What a level text asks of the level mode, read and checked at the level's reset: its speeds, its
// two board events and its two goals.
#include <nlohmann/json.hpp>
#include <string>

struct LevelRule {
  double startSpeed = 0;
  double maxSpeed = 0;  // 0: the shortest delay is 0.06 s
  int increaseSpeed = 0;
  double upSpeed = 0;
  int lineUp = 0;
  int makeBlock = 0;
  int mission1Type = 0, mission1Count = 0;
  int mission2Type = 0, mission2Count = 0;
};

// Reads the status and goal lines; false with what is missing or wrong in `error`. The event counts
// stop at kMaxEventPieces.
bool readLevelRule(const nlohmann::json& status, const nlohmann::json& mission, LevelRule& out,
                   std::string& error);
