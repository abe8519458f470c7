#pragma once
// How good a well is after a lock: the placement features of Pierre Dellacherie's well-known
// evaluation (landing height, rows cleared, row and column transitions, holes, wells) with the
// heights and bumpiness, a danger term near the spawn, and what the lock did for the level's goals.
#include "bots/rules_model.h"

namespace bots {

struct Weights {
  double landingHeight = -4.50;
  double rowsCleared = 3.42;
  double rowTransitions = -3.22;
  double columnTransitions = -9.35;
  double holes = -7.90;
  double wells = -3.39;
  double aggregateHeight = -0.15;
  double bumpiness = -0.20;
  double danger = -40;       // per row squared above the safe height
  int safeHeight = 11;       // rows of stack that leave the spawn comfortable
  double goalRows = 6;       // per row toward a row goal
  double goalPass = 300;     // per pass of the size a multi-clear goal wants
  double goalReady = 25;     // per row of a well ready for that pass
  double goalArmed = 40;     // once the well is deep enough for it
  double goalWaste = 20;     // per row cleared in passes of another size while a multi-clear goal waits
  double goalCell = 12;      // per counted cell taken out
  double goalCellRow = 0.8;  // per empty cell in the rows holding cells a goal counts
  double goalScore = 1.5;    // per 100 points toward a score goal
  double won = 1e7;
  double lost = -1e7;
};

// The shape of a well.
struct Features {
  int rowTransitions = 0;
  int columnTransitions = 0;
  int holes = 0;
  int wells = 0;
  int aggregateHeight = 0;
  int bumpiness = 0;
  int maxHeight = 0;
};

// `wellColumn`, when set, is a well kept open on purpose and not counted among the wells.
Features features(const Board& b, int wellColumn = -1);

// The value of a lock splits in two: what the lock itself did (where the piece landed, the rows
// it cleared, the goals it counted) and how good the well it leaves is (its shape, the danger,
// how ready it is for what the goals still want). A look-ahead adds the locks of both pieces to
// the value of the last well.
double lockValue(const Piece& placed, const LockResult& r, const Goals& before, const Board& after,
                 const Weights& w);
double boardValue(const Board& b, const Goals& remaining, const Weights& w);

}  // namespace bots
