/*
 * Turns the two header objects of a level text into checked rules. Small readers fetch a decimal,
 * a whole number or a goal and put their complaint in the error text; the first failure ends the
 * read. The rules gather in a local copy, so a refused text leaves the caller's untouched.
 */
#include "modes/level/level_rule.h"

#include <algorithm>

#include "modes/level/levels.h"

bool readLevelRule(const nlohmann::json& status, const nlohmann::json& mission, LevelRule& out,
                   std::string& error) {
  LevelRule r;
  auto needDecimal = [&](const char* key, double& v) {
    auto d = levelDecimal(status, key);
    if (!d) error = std::string("the status line has no number \"") + key + "\"";
    if (d) v = *d;
    return d.has_value();
  };
  auto needWhole = [&](const char* key, int& v) {
    auto n = levelWhole(status, key);
    if (!n) error = std::string("the status line has no whole number \"") + key + "\"";
    if (n) v = *n;
    return n.has_value();
  };
  auto needGoal = [&](const char* key, int& type, int& count) {
    auto g = levelGoal(mission, key);
    if (!g) error = std::string("the goal line has no goal \"") + key + "\" (type_count)";
    if (g) type = g->first, count = g->second;
    return g.has_value();
  };
  if (!needDecimal("startSpeed", r.startSpeed) || !needWhole("increaseSpeed", r.increaseSpeed) ||
      !needWhole("lineUp", r.lineUp) || !needWhole("makeBlock", r.makeBlock) ||
      !needGoal("mission1", r.mission1Type, r.mission1Count) ||
      !needGoal("mission2", r.mission2Type, r.mission2Count))
    return false;
  // "maxSpeed" is the one key whose absence is allowed; present, it must be a number.
  if (status.is_object() && status.contains("maxSpeed") && !needDecimal("maxSpeed", r.maxSpeed)) return false;
  // upSpeed is demanded only when increaseSpeed is positive; otherwise it stays 0 unread.
  if (r.increaseSpeed > 0 && !needDecimal("upSpeed", r.upSpeed)) return false;
  // Caps only the top: 2000000 becomes 1000000, while zero and negatives pass.
  for (int* count : {&r.increaseSpeed, &r.lineUp, &r.makeBlock}) *count = std::min(*count, kMaxEventPieces);
  out = r;
  return true;
}
