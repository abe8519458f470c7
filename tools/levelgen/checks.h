#pragma once
// The fairness checks every generated level passes, played out on the bot's model of the well:
// the first piece, wherever it goes, cannot finish the level; a goal never asks for more cells
// than the level can give; the spawn is free.
#include "bots/rules_model.h"
#include "tools/levelgen/design.h"

namespace levelgen {

bots::Board boardOf(const Layout& l, bool arcade);
// Whether some first piece (any kind, any spawn rotation, any lock it can reach) completes both
// goals.
bool firstPieceWins(const LevelSpec& s);
// Raises the goal counts until no first piece can finish the level.
void fairGoals(LevelSpec& s);
// A rough lower bound on the pieces a level takes: the cells a player must add to the rows the
// goals need cleared, four to a piece.
int piecesAtLeast(const LevelSpec& s);
// Raises the goals of a level that would be over in fewer than `least` pieces; when they ask for
// all they can, adds a row goal beside them if `secondGoal` allows.
void lengthen(LevelSpec& s, int least, bool secondGoal);

}  // namespace levelgen
