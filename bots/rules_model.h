#pragma once
// The bot plans on the game's own rules model; these are its names in the bot's namespace.
#include "core/rules/board.h"
#include "core/rules/board_events.h"
#include "core/rules/goals.h"
#include "core/rules/lock.h"
#include "core/rules/pieces.h"

namespace bots {

using rules::addCell;
using rules::Board;
using rules::Cell;
using rules::cellsOf;
using rules::fall;
using rules::fits;
using rules::Goal;
using rules::goalLook;
using rules::Goals;
using rules::goalTypeCounts;
using rules::kCols;
using rules::kRows;
using rules::lineUp;
using rules::lock;
using rules::LockResult;
using rules::parseGoal;
using rules::Piece;
using rules::place;
using rules::Shape;
using rules::shapeOf;
using rules::shift;
using rules::spawnBlocked;
using rules::spawnOf;
using rules::turn;
using Rules = rules::Mode;

}  // namespace bots
