/*
 * Turns the parsed values of one arcade level into an ArcadeStage, checking the four numbers
 * before writing any, so a failed read leaves the caller's stage as it was.
 */
#include "modes/arcade/arcade_stage.h"

#include <algorithm>

#include "modes/level/levels.h"

using json = nlohmann::json;

bool readArcadeStage(const json& status, const json& mission, const IntGrid& cubes, ArcadeStage& out,
                     std::string& error) {
  std::optional<double> speed = levelDecimal(status, "startSpeed");
  std::optional<int> up = levelWhole(status, "lineUp"), make = levelWhole(status, "makeBlock");
  std::optional<std::pair<int, int>> goal = levelGoal(mission, "mission1");
  if (!speed)
    error = "\"startSpeed\" is missing or not a number";
  else if (!up)
    error = "\"lineUp\" is missing or not a whole number";
  else if (!make)
    error = "\"makeBlock\" is missing or not a whole number";
  else if (!goal || goal->second < 0)
    error = "\"mission1\" is missing or has no count of rows";
  // The text doubles as the failure flag, so callers must pass error in empty: leftover text would
  // fail a good level.
  if (!error.empty()) return false;
  out.startSpeed = static_cast<float>(*speed);
  out.lineUp = std::min(*up, kMaxEventPieces);
  out.makeBlock = std::min(*make, kMaxEventPieces);
  out.goal = goal->second;
  out.cubes.assign(19, std::vector<int>(11, 0));
  for (size_t r = 0; r < 19 && r < cubes.size(); ++r)
    for (size_t c = 0; c < 11 && c < cubes[r].size(); ++c) {
      int look = cubes[r][c];
      // Zero stays empty, 4 stays 4, and both 12 and -1 become 9.
      out.cubes[r][c] = look == 0 ? 0 : (look >= 1 && look <= 9 ? look : 9);
    }
  return true;
}
