#pragma once
// The validation report: the table of every level's runs for docs/levels.md and the picture of the
// curve (a PNG drawn with Cairo).
#include <string>
#include <vector>

namespace levelcheck {

struct Run {
  bool won = false;
  int pieces = 0;   // pieces locked until the level ended
  int frames = 0;   // frames of play, at 60 a second
  int height = 0;   // the highest the stack stood, in rows
  std::string why;  // how a lost run ended ("topped out", "out of time")
};

struct LevelResult {
  int level = 0;
  int difficulty = 0;  // 0 .. 1000 on the design's curve
  std::string goals;   // the goals in words
  std::vector<Run> runs;
  int wins() const;
  double meanPieces() const;
  // Cleared in at least two runs of three (two thirds in general).
  bool passes() const;
};

// "10 rows", "3 double clears", "12 gold cells", "score 5,000" ...
std::string goalWords(int type, int count);

// The markdown section: a summary, the picture and one row per level.
std::string markdown(const std::vector<LevelResult>& results, const std::string& png, const std::string& how);
// Replaces the part of `doc` between the two marker lines (or appends it with the markers).
std::string replaceSection(const std::string& doc, const std::string& section, const std::string& name);
// Draws the curve with the pieces each level took and the levels a seed lost; false when the file
// cannot be written.
bool drawCurve(const std::vector<LevelResult>& results, const std::string& path);

// A contact sheet of starting layouts, drawn in the game's block colours (chains as diagonal
// bands), ten to a row, each with its number: for looking at the design as a player sees it.
struct LayoutPicture {
  int level = 0;
  int code[19][11] = {};  // row 0 at the bottom; look x 10 + chains
  std::string caption;
};
bool drawLayouts(const std::vector<LayoutPicture>& layouts, const std::string& path);

}  // namespace levelcheck
