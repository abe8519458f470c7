#pragma once
// A starting layout being drawn: each cell's colour role and chains. Motifs draw in roles (three
// colours of a palette, grey and gold); a palette turns the roles into looks at the end.
#include <array>
#include <cstdint>
#include <string>

namespace levelgen {

constexpr int kRows = 19;
constexpr int kCols = 11;

enum Role : uint8_t { Empty = 0, A = 1, B = 2, C = 3, Grey = 4, Gold = 5 };

struct Canvas {
  std::array<std::array<uint8_t, kCols>, kRows> role{};
  std::array<std::array<uint8_t, kCols>, kRows> locks{};

  bool in(int r, int c) const { return r >= 0 && r < kRows && c >= 0 && c < kCols; }
  void set(int r, int c, Role x) {
    if (in(r, c)) role[r][c] = x;
  }
  void clear(int r, int c) {
    if (in(r, c)) role[r][c] = Empty, locks[r][c] = 0;
  }
  bool filled(int r, int c) const { return in(r, c) && role[r][c] != Empty; }
  int height() const;         // rows up to the highest filled cell
  int count(Role x) const;    // cells of that role
  int cells() const;          // filled cells
  int rowCount(int r) const;  // filled cells of a row
  void mirror();              // left to right
  // Every full row gets a gap at its emptiest-looking end, so no row is cleared for free.
  void openFullRows(int preferCol);
};

// Cell codes as the level text writes them: look x 10 + chains.
struct Layout {
  std::array<std::array<int, kCols>, kRows> code{};
  int count(int look) const;
};

// The looks of the roles A, B, C (piece colours 1..7).
struct Palette {
  const char* name;
  int a, b, c;
};

Layout paint(const Canvas& k, const Palette& p);

}  // namespace levelgen
