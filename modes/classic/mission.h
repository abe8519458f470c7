#pragma once
// The 120 classic missions, one per player level: "single_<colour>_0_<count>" removes squares of
// one colour, "lines_0_<rows>_<count>" asks for pieces that each clear exactly that many rows.
#include <array>
#include <string>

struct Mission {
  static const std::array<std::string, 120> target;
};

// One mission read from its entry.
struct MissionEntry {
  int type = 2;  // 0 single colour, 1 rows with one piece, 2 connect (never counted)
  int mColor = 0;
  int mConnectCount = 0;
  int mCount = 0;
};

// Splits an entry at "_"; a damaged entry reads as far as it is whole.
MissionEntry parseMission(const std::string& entry);
