#pragma once
// What the runs and the design say about the pack, level by level and per block of 100 levels:
// the effort the bot took, how well the design's curve predicts it, the levels far off their
// neighbours, layouts that repeat an earlier level, pictures that do not read, colour goals for
// colours the layout lacks and board events that hardly happen in a typical run.
#include <string>
#include <vector>

#include "tools/levelcheck/report.h"
#include "tools/levelgen/design.h"

namespace levelcheck {

// Levels this far off the median of their neighbours (ten each side) stand out: over kSpike times
// it, or under 1 / kShort of it.
constexpr double kSpike = 3.0, kShort = 2.0;
constexpr int kNeighbours = 10;

struct LevelMeasure {
  int level = 0, difficulty = 0;
  levelgen::Beat beat = levelgen::Beat::Plain;
  double effort = 0;                 // median pieces of the runs
  double local = 0;                  // median effort of the neighbours
  int height = 0;                    // median of the highest stack of each run, in rows
  int plainWins = 0, plainRuns = 0;  // the bot without look-ahead
  int duplicateOf = 0;               // an earlier level with the same goals and nearly the same layout
  bool shaft = false;                // the plain block beside a shaft
  int contrast = -1;                 // a picture's figure against its ground (-1: no picture)
  bool colourLacking = false;        // a colour goal for a colour the layout does not hold
  std::string quietEvents;           // the board events that fire less than twice in the median run
  bool spike() const { return local > 0 && effort > kSpike * local; }
  bool isShort() const { return local > 0 && effort * kShort < local; }
};

// Times an event every `period` locks (or spawns) fires in a run of `pieces` locked pieces that
// ended in a clear: the rising row and the added cell tick on every lock but the last, the
// speed-up on every spawn, the first included.
int lockEventFires(int period, int pieces);
int spawnEventFires(int period, int pieces);

// Spearman's rank correlation (ties share their mean rank); 0 for fewer than two values or when
// one side is constant.
double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y);

double median(std::vector<double> v);

// `results[i]` and `plain[i]` are the runs of `specs[i]` (plain may be empty).
std::vector<LevelMeasure> measure(const std::vector<levelgen::LevelSpec>& specs,
                                  const std::vector<LevelResult>& results,
                                  const std::vector<LevelResult>& plain);

// The markdown section: one row per block of 100 and the lists of the levels that stand out.
std::string measuresMarkdown(const std::vector<LevelMeasure>& m);

}  // namespace levelcheck
