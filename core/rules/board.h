#pragma once
// The well as plain data: what each cell holds (its value, look and chains), as the game's grid and
// drawn cells show it.
#include <array>
#include <cstdint>
#include <string>

namespace rules {

constexpr int kRows = 19;
constexpr int kCols = 11;

// How a controller clears rows: whole rows at once (the classic, arcade and battle modes), or in
// passes where chained cells lose a chain and stay, and the cells above settle (the level mode).
enum class Mode { Classic, Arcade, Level };

struct Cell {
  int8_t value = 0;  // the grid value: 0 empty, above 0 occupied
  int8_t look = 0;   // the drawn look: 0 empty, 1..7 the piece kinds, 8 gold, 9 grey
  int8_t locks = 0;  // chain layers, 0..2
  bool filled() const { return value > 0; }
};

struct Board {
  std::array<std::array<Cell, kCols>, kRows> cells{};

  Cell& at(int r, int c) { return cells[r][c]; }
  const Cell& at(int r, int c) const { return cells[r][c]; }
  bool filled(int r, int c) const { return cells[r][c].value > 0; }
  bool rowFull(int r) const;
  bool rowEmpty(int r) const;
  // Rows from the bottom up to and including the highest occupied cell of column c.
  int columnHeight(int c) const;
  int maxHeight() const;
  // The well as text, top row first, '.' empty and the look digit otherwise (for test messages).
  std::string text() const;
};

}  // namespace rules
