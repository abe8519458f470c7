/*
 * Answers questions about a board without changing it; row 0 is the bottom, and the heights and
 * the text are read from the top row down.
 */
#include "core/rules/board.h"

namespace rules {

bool Board::rowFull(int r) const {
  for (const Cell& c : cells[r])
    if (!c.filled()) return false;
  return true;
}

bool Board::rowEmpty(int r) const {
  for (const Cell& c : cells[r])
    if (c.filled()) return false;
  return true;
}

int Board::columnHeight(int c) const {
  // The first filled cell from the top decides, so holes below still count: a lone cell in row 4
  // gives 5.
  for (int r = kRows - 1; r >= 0; --r)
    if (filled(r, c)) return r + 1;
  return 0;
}

int Board::maxHeight() const {
  for (int r = kRows - 1; r >= 0; --r)
    if (!rowEmpty(r)) return r + 1;
  return 0;
}

std::string Board::text() const {
  std::string s;
  for (int r = kRows - 1; r >= 0; --r) {
    for (const Cell& c : cells[r]) s += c.filled() ? static_cast<char>('0' + c.look) : '.';
    s += '\n';
  }
  return s;
}

}  // namespace rules
