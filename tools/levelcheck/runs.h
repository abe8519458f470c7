#pragma once
// One run of a level: played by the bot on the game itself (game_run.cpp), or on the bot's model of
// the well without the game's timing (model_run.cpp, for quick tuning of the design).
#include <cstdint>

#include "bots/planner.h"
#include "tools/levelcheck/report.h"
#include "tools/levelgen/design.h"

namespace levelcheck {

// A run gives up after this many pieces (far more than any level takes).
constexpr int kMaxPieces = 1500;

Run playOnModel(const levelgen::LevelSpec& s, uint64_t seed, const bots::Strength& strength = {});
// The level mode's scene "Level2" on level `level` with the engine seeded by `seed`; the level is
// the packaged text.
// `strength` is the bot's (its default, or without look-ahead).
Run playInGame(int level, uint64_t seed, const bots::Strength& strength = {});

}  // namespace levelcheck
