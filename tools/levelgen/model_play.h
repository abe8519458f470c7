#pragma once
// A level played by the bot on the rules model of the well, without the game's timing: the
// generator's measure of a level's effort, and levelcheck's quick mode.
#include <cstdint>
#include <string>

#include "bots/planner.h"
#include "tools/levelgen/design.h"

namespace levelgen {

// A run gives up after this many pieces (far more than any level takes).
constexpr int kModelMaxPieces = 1500;

struct ModelRun {
  bool won = false;
  int pieces = 0;  // pieces locked until the level ended
  int height = 0;  // the highest the stack stood, in rows
  std::string why;
};

ModelRun playModel(const LevelSpec& s, uint64_t seed, const bots::Strength& strength,
                   int maxPieces = kModelMaxPieces);

}  // namespace levelgen
