#pragma once
// The seven pieces as the game moves them: shapes turned a quarter clockwise each time, the origin
// cell inside each shape, the two placement tests, the turn with its sideways shifts, gravity and
// the spawn test.
#include <array>
#include <optional>
#include <vector>

#include "core/rules/board.h"

namespace rules {

// A shape as a grid of 0s and 1s, first index the row (row 0 lowest on screen).
using ShapeGrid = std::vector<std::vector<int>>;
// The first shape of piece kind 1..7; any other number gives a 1 x 1 grid holding 0.
ShapeGrid firstGrid(int kind);
// A quarter turn clockwise on screen, as a preview turns: out[cols-1-j][i] = g[i][j].
ShapeGrid turned(const ShapeGrid& g);

struct Shape {
  int rows = 0, cols = 0;
  int dx = 0, dy = 0;                            // the origin's column and row inside the shape
  std::array<std::array<int8_t, 2>, 4> cells{};  // [i, j] of the four squares, row-then-column order
};

// Kind 1..7 turned rot (0..3) quarter turns from its first shape.
const Shape& shapeOf(int kind, int rot);

// A piece on the board: kind, rotation and the cell of its origin.
struct Piece {
  int kind = 0, rot = 0, row = 0, col = 0;
  bool operator==(const Piece&) const = default;
};

// The board cells the piece covers (some may lie above the well).
std::array<std::array<int, 2>, 4> cellsOf(const Piece& p);

// Could the piece stand here (the movement test: rows above the well are free).
bool fits(const Board& b, const Piece& p);
// The turn to the next rotation, in place or with the shifts the game tries; none when it fails.
std::optional<Piece> turn(const Board& b, const Piece& p);
// One column toward +c (dir 1, right on screen) or -c (dir -1); none when blocked.
std::optional<Piece> shift(const Board& b, const Piece& p, int dir);
// One row down; none when the gravity step would lock the piece instead.
std::optional<Piece> fall(const Board& b, const Piece& p);

// Where a new piece of that kind and rotation appears: [17, 5], one row lower for an upright I.
Piece spawnOf(int kind, int rot);
// The spawn test: the shape laid on [17, 5] covers an occupied cell, which ends the game.
bool spawnBlocked(const Board& b, int kind, int rot);

// Writes the piece into the board (value 1, its kind as the look); squares above the well are
// dropped, as the lock does.
void place(Board& b, const Piece& p);

}  // namespace rules
