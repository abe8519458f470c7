/*
 * Renders each designed level, then each stage, to text and pairs it with a path made from its own
 * number; levelText's flag tells the two apart.
 */
#include "tools/levelgen/pack.h"

#include "tools/levelgen/design.h"

namespace levelgen {

std::vector<std::pair<std::string, std::string>> packFiles() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const LevelSpec& s : designLevels())
    out.push_back({"map/LEVEL/" + std::to_string(s.number) + ".txt", levelText(s, false)});
  for (const LevelSpec& s : designStages())
    out.push_back({"map/Arcade/" + std::to_string(s.number) + ".txt", levelText(s, true)});
  return out;
}

}  // namespace levelgen
