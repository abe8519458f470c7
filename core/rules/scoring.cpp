/*
 * Turns a mode's ScoreTable into points and pop-up text, keeping no state.
 */
#include "core/rules/scoring.h"

namespace rules {

int piecePoints(const ScoreTable& t, int stage) {
  return t.pieceByStage ? t.perPiece * stage : t.perPiece;
}

int rowPoints(const ScoreTable& t, int level) {
  return t.perRow + (t.rowAddsLevel ? level : 0);
}

std::string rowPointsText(const ScoreTable& t, int level) {
  std::string text = std::to_string(t.perRow);
  if (t.rowAddsLevel && level > 0) text += " + " + std::to_string(level);
  return text;
}

// rowsPoints is already the sum over the rows, so three rows of 100 give 3 * 300 = 900.
long long clearPoints(int rows, long long rowsPoints) {
  return rows * rowsPoints;
}

}  // namespace rules
