#pragma once
// The design of the level pack and the arcade stages: the difficulty curve, when each goal type
// and board event first appears, and how each level's layout, speeds, events and goals follow
// from its place on the curve. Everything is decided from the level number alone (and the levels
// before it), so the pack is the same on every run.
#include <array>
#include <string>
#include <vector>

#include "tools/levelgen/layout.h"

namespace levelgen {

struct GoalSpec {
  int type = 0;
  int count = 0;
};

struct LevelSpec {
  int number = 0;
  int difficulty = 0;  // 0 .. 1000 on the curve
  std::string motif;
  std::string palette;
  std::string note;  // what this level introduces, if anything
  Layout layout;
  int startSpeed = 0, maxSpeed = 0, increaseSpeed = 0, upSpeed = 0, lineUp = 0, makeBlock = 0;
  std::array<GoalSpec, 2> goal{};
  // A picture's main look and the look of the ground it stands on (0: the layout is no picture).
  int figureLook = 0, groundLook = 0;
  // The generator's measure: median pieces of the bot without look-ahead on the model; negative
  // when a run was lost even at the level's easiest.
  int effort = 0;
  int aim = 0;  // the pieces the fitting aimed that bot at
};

constexpr int kLevels = 1400;
constexpr int kStages = 30;

// The first level of each feature, in the order a player meets them.
struct Feature {
  const char* name;
  int firstLevel;
};
const std::vector<Feature>& features();

// The curve alone: where level n stands, 0 .. 1000.
int difficultyOf(int n);

// The effort level n should take: the pieces a player as strong as the bot with look-ahead
// needs, from the long climb and the wave on top of it. The generator fits each level to it.
int targetEffort(int n);

// A level's part in the wave: the breathers (the first and fifth of each ten), the peak (the
// ninth), the milestone (every fiftieth) or none of these.
enum class Beat { Plain, Breather, Peak, Milestone };
Beat beatOf(int n);

// All 1,400 levels, in order (each level's choices look at the ones before it).
std::vector<LevelSpec> designLevels();
// The 30 arcade stages.
std::vector<LevelSpec> designStages();

// The level text of a level or stage; `arcade` writes the codes of the arcade's texts.
std::string levelText(const LevelSpec& s, bool arcade);
// Reads back a text as levelText writes it (speeds, events, goals and cell codes); false, with
// the reason, for anything else. The generator's own check of its files; the game has its own
// loader.
bool readLevelText(const std::string& text, LevelSpec& s, std::string& why);

}  // namespace levelgen
