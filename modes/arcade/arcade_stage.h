#pragma once
// What one arcade stage is made of, read from the loader's parse of its level text: the fall interval,
// the two board events, the goal and the cells standing at the start.
#include <nlohmann/json.hpp>
#include <string>

#include "core/grid.h"

struct ArcadeStage {
  float startSpeed = 0;  // S: the fall interval is 1 - S/100 seconds
  int lineUp = 0;        // L: a rising row after every L locked pieces; none when L <= 0
  int makeBlock = 0;     // B: an added cell after every B locked pieces; none when B <= 0
  int goal = 0;          // rows to clear
  IntGrid cubes;         // 19 x 11 looks, row 0 at the bottom; 0 empty
};

// Reads "startSpeed", "lineUp" and "makeBlock" of the status line, the count of "mission1" of the
// goal line (each a JSON number or a text holding it, as the loader reads them) and the looks. False,
// with the reason, when a value is missing or is no number of its kind, or the goal is below 0.
// Looks outside 1..9 become 9.
bool readArcadeStage(const nlohmann::json& status, const nlohmann::json& mission, const IntGrid& cubes,
                     ArcadeStage& out, std::string& error);
