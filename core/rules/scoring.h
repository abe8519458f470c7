#pragma once
// What a lock scores in each mode. A locked piece may earn points of its own (in the arcade times
// the stage); each full row earns its points (in the classic game plus the level reached), and a
// clear of several rows at once earns its rows' points times their number.
#include <string>

namespace rules {

struct ScoreTable {
  int perPiece = 0;           // every locked piece (every pass, in the level mode)
  bool pieceByStage = false;  // ... times the stage
  int perRow = 0;             // each full row
  bool rowAddsLevel = false;  // ... plus the level reached
  bool keepsScore = true;     // false: the rows' points show, nothing is counted (the battle)
};

inline constexpr ScoreTable kClassicScore{0, false, 100, true, true};
inline constexpr ScoreTable kArcadeScore{8, true, 100, false, true};
inline constexpr ScoreTable kLevelScore{8, false, 100, false, true};
inline constexpr ScoreTable kBattleScore{0, false, 100, true, false};

int piecePoints(const ScoreTable& t, int stage);
int rowPoints(const ScoreTable& t, int level);
// The pop-up over a cleared row: "100", or "100 + 3" where the level adds to it.
std::string rowPointsText(const ScoreTable& t, int level);
// A clear of `rows` rows whose points add up to `rowsPoints`.
long long clearPoints(int rows, long long rowsPoints);

}  // namespace rules
