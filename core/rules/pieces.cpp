/*
 * Builds the four rotations of the seven pieces once and works out positions, moves and turns from
 * that table. A Piece stores only the cell of its origin; taking the shape's dx and dy off it
 * gives the grid's lowest left corner, from which the squares are laid out. Moves and turns try a
 * changed copy and return it or nothing, so the caller's piece stays as it was. Only place writes
 * to the board.
 */
#include "core/rules/pieces.h"

namespace rules {

ShapeGrid firstGrid(int kind) {
  switch (kind) {
    case 1:
      return {{0, 1, 0}, {1, 1, 1}};
    case 2:
      return {{1, 1, 0}, {0, 1, 1}};
    case 3:
      return {{0, 1, 1}, {1, 1, 0}};
    case 4:
      return {{1, 1}, {1, 1}};
    case 5:
      return {{0, 1}, {0, 1}, {1, 1}};
    case 6:
      return {{1, 0}, {1, 0}, {1, 1}};
    case 7:
      return {{1, 1, 1, 1}};
    default:
      return {{0}};
  }
}

// Rows and columns swap sizes: a 1 x 4 bar becomes 4 x 1, and its cell [0][3] lands at [0][0].
ShapeGrid turned(const ShapeGrid& g) {
  int rows = static_cast<int>(g.size()), cols = g.empty() ? 0 : static_cast<int>(g.front().size());
  ShapeGrid r(static_cast<size_t>(cols), std::vector<int>(static_cast<size_t>(rows), 0));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) r[cols - 1 - j][i] = g[i][j];
  return r;
}

namespace {

// Index 0 stays empty so that a kind can be used as the index directly.
std::array<std::array<Shape, 4>, 8> makeShapes() {
  std::array<std::array<Shape, 4>, 8> out{};
  for (int kind = 1; kind <= 7; ++kind) {
    ShapeGrid g = firstGrid(kind);
    for (int rot = 0; rot < 4; ++rot) {
      Shape& s = out[kind][rot];
      s.rows = static_cast<int>(g.size());
      s.cols = static_cast<int>(g.front().size());
      // The origin sits one column in for shapes 3 or 4 wide and one row up for shapes 3 or 4
      // high, so a flat bar has dx 1, dy 0 and an upright one dx 0, dy 1.
      s.dx = s.cols > 2 ? 1 : 0;
      s.dy = s.rows >= 3 ? 1 : 0;
      int n = 0;
      for (int i = 0; i < s.rows; ++i)
        for (int j = 0; j < s.cols; ++j)
          if (g[i][j] == 1 && n < 4) s.cells[n++] = {static_cast<int8_t>(i), static_cast<int8_t>(j)};
      g = turned(g);
    }
  }
  return out;
}

// The turn test: the turned shape may reach one row above the well, not two.
bool turnFits(const Board& b, const Piece& p) {
  const Shape& s = shapeOf(p.kind, p.rot);
  int left = p.col - s.dx;
  if (left < 0 || left + s.cols > kCols) return false;
  for (auto [i, j] : s.cells) {
    int r = p.row + i - s.dy, c = left + j;
    if (r > kRows || r < 0) return false;
    if (r < kRows && b.filled(r, c)) return false;
  }
  return true;
}

}  // namespace

// The table is made on the first call and lives as long as the program, so the returned reference
// stays valid. An unknown kind gives kind 1, and rot wraps: 4 reads as 0.
const Shape& shapeOf(int kind, int rot) {
  static const auto shapes = makeShapes();
  return shapes[kind >= 1 && kind <= 7 ? kind : 1][rot & 3];
}

std::array<std::array<int, 2>, 4> cellsOf(const Piece& p) {
  const Shape& s = shapeOf(p.kind, p.rot);
  std::array<std::array<int, 2>, 4> out{};
  for (int k = 0; k < 4; ++k) out[k] = {p.row + s.cells[k][0] - s.dy, p.col + s.cells[k][1] - s.dx};
  return out;
}

bool fits(const Board& b, const Piece& p) {
  // Here the origin itself must be inside the well, which the turn test does not ask.
  if (p.row < 0 || p.row >= kRows || p.col < 0 || p.col >= kCols) return false;
  const Shape& s = shapeOf(p.kind, p.rot);
  int left = p.col - s.dx;
  if (left < 0 || left + s.cols > kCols) return false;
  for (auto [i, j] : s.cells) {
    // Squares at kRows or higher skip the board lookup, since the board has no cell there to read.
    int r = p.row + i - s.dy;
    if (r < 0) return false;
    if (r < kRows && b.filled(r, left + j)) return false;
  }
  return true;
}

std::optional<Piece> turn(const Board& b, const Piece& p) {
  Piece t = p;
  t.rot = (p.rot + 1) & 3;
  if (turnFits(b, t)) return t;
  // Near a wall the game shifts the piece one column inward (an I piece two at the +c side); in
  // the middle columns a blocked turn is not made.
  auto at = [&](int dc) -> std::optional<Piece> {
    Piece s = t;
    s.col = p.col + dc;
    if (turnFits(b, s)) return s;
    return std::nullopt;
  };
  if (p.col <= 3) return at(+1);
  if (p.col >= 8) {
    if (auto s = at(-1)) return s;
    // An upright bar in the last column c would lie flat over c-1 to c+2, two columns past the
    // wall, so one step inward is not enough for it.
    if (p.kind == 7) return at(-2);
  }
  return std::nullopt;
}

std::optional<Piece> shift(const Board& b, const Piece& p, int dir) {
  Piece s = p;
  s.col += dir;
  if (fits(b, s)) return s;
  return std::nullopt;
}

std::optional<Piece> fall(const Board& b, const Piece& p) {
  const Shape& s = shapeOf(p.kind, p.rot);
  // This is the lowest row of the shape: an upright bar has dy 1 and so already stands on the
  // floor with its origin in row 1.
  if (p.row - s.dy <= 0) return std::nullopt;
  Piece d = p;
  d.row -= 1;
  if (fits(b, d)) return d;
  return std::nullopt;
}

Piece spawnOf(int kind, int rot) {
  Piece p{kind, rot & 3, 17, 5};
  // The upright bar then covers rows 15 to 18 instead of 16 to 19.
  if (kind == 7 && p.rot != 0) p.row = 16;
  return p;
}

bool spawnBlocked(const Board& b, int kind, int rot) {
  Piece p{kind, rot & 3, 17, 5};
  for (auto [r, c] : cellsOf(p))
    if (r < kRows && c >= 0 && c < kCols && b.filled(r, c)) return true;
  return false;
}

// Occupied cells are overwritten without a test, so the position has to be checked beforehand.
void place(Board& b, const Piece& p) {
  for (auto [r, c] : cellsOf(p))
    if (r >= 0 && r < kRows && c >= 0 && c < kCols) b.at(r, c) = {1, static_cast<int8_t>(p.kind), 0};
}

}  // namespace rules
