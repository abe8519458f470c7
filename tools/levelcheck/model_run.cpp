/*
 * Plays a level on the bot's model, capped at kMaxPieces, and copies the outcome into a Run,
 * leaving frames at 0.
 */
#include "tools/levelcheck/runs.h"
#include "tools/levelgen/model_play.h"

namespace levelcheck {

Run playOnModel(const levelgen::LevelSpec& s, uint64_t seed, const bots::Strength& strength) {
  levelgen::ModelRun m = levelgen::playModel(s, seed, strength, kMaxPieces);
  Run run;
  run.won = m.won;
  run.pieces = m.pieces;
  run.height = m.height;
  run.why = m.why;
  return run;
}

}  // namespace levelcheck
