// The rules model on its own: no world, no scene. Boards are written bottom row first; '.' is empty,
// a digit is a cell of that look, 'c' and 'C' grey cells with one and two chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/rules/board_events.h"
#include "core/rules/bomb_row.h"
#include "core/rules/clears.h"
#include "core/rules/fall_speed.h"
#include "core/rules/lock.h"
#include "core/rules/scoring.h"

namespace {

using rules::Board;
using rules::Piece;
using Cells = std::set<std::pair<int, int>>;

Board boardOf(const std::vector<std::string>& bottomUp) {
  Board b;
  for (size_t r = 0; r < bottomUp.size(); ++r)
    for (size_t c = 0; c < bottomUp[r].size() && c < rules::kCols; ++c) {
      char ch = bottomUp[r][c];
      if (ch == '.') continue;
      int8_t locks = ch == 'c' ? 1 : ch == 'C' ? 2 : 0;
      int8_t look = locks > 0 ? 9 : static_cast<int8_t>(ch - '0');
      b.at(static_cast<int>(r), static_cast<int>(c)) = {1, look, locks};
    }
  return b;
}

std::string row(const Board& b, int r) {
  std::string s;
  for (const rules::Cell& c : b.cells[r])
    s += !c.filled() ? '.' : c.locks == 1 ? 'c' : c.locks == 2 ? 'C' : static_cast<char>('0' + c.look);
  return s;
}

Cells squares(const Piece& p) {
  Cells out;
  for (auto [r, c] : rules::cellsOf(p)) out.insert({r, c});
  return out;
}

Cells span(int r0, int r1, int c0, int c1) {
  Cells out;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) out.insert({r, c});
  return out;
}

}  // namespace

TEST(RulesPieces, SpawnCellsStayInTheTopFourRows) {
  struct Case {
    int kind, rot;
    Cells cells;
  };
  const Case cases[] = {
      {1, 0, {{17, 5}, {18, 4}, {18, 5}, {18, 6}}},
      {7, 0, span(17, 17, 4, 7)},
      {7, 1, span(15, 18, 5, 5)},
      {7, 2, span(16, 16, 4, 7)},
      {7, 3, span(15, 18, 5, 5)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(squares(rules::spawnOf(c.kind, c.rot)), c.cells) << c.kind << "/" << c.rot;
  for (int kind = 1; kind <= 7; ++kind)
    for (int rot = 0; rot < 4; ++rot)
      for (auto [r, col] : rules::cellsOf(rules::spawnOf(kind, rot))) {
        EXPECT_GE(r, 15) << kind << "/" << rot;
        EXPECT_LE(r, 18) << kind << "/" << rot;
      }
}

TEST(RulesPieces, FourTurnsComeBackAndTheSquareNeverChanges) {
  Board empty;
  for (int kind = 1; kind <= 7; ++kind) {
    Piece p{kind, 0, 9, 5};
    Piece t = p;
    for (int k = 0; k < 4; ++k) t = rules::turn(empty, t).value();
    EXPECT_EQ(t, p) << kind;
    EXPECT_EQ(squares(t), squares(p)) << kind;
  }
  for (int rot = 0; rot < 4; ++rot) EXPECT_EQ(squares({4, rot, 9, 5}), span(9, 10, 5, 6)) << rot;
}

TEST(RulesPieces, FitsByOriginColumn) {
  Board empty;
  // Kind 5 upright (origin on its first column) stands on columns 0..9; turned once (origin in
  // the middle) on 1..9.
  for (int col = -1; col <= rules::kCols; ++col) {
    EXPECT_EQ(rules::fits(empty, {5, 0, 9, col}), col >= 0 && col <= 9) << col;
    EXPECT_EQ(rules::fits(empty, {5, 1, 9, col}), col >= 1 && col <= 9) << col;
  }
}

TEST(RulesPieces, TurnShiftsOnlyNearTheWalls) {
  Board empty;
  struct Case {
    Piece from;
    Board board;
    bool turns;
    int col;  // the origin after the turn
  };
  // Columns 4 and 7 blocked at row 9, so that a horizontal turn there fails in place.
  Board blocked;
  blocked.at(9, 4) = {1, 9, 0};
  blocked.at(9, 7) = {1, 9, 0};
  const Case cases[] = {
      {{7, 1, 9, 10}, empty, true, 8},  // two shifts toward -c: squares on 7..10
      {{7, 1, 9, 9}, empty, true, 8},   // one shift
      {{7, 1, 9, 0}, empty, true, 1},   // one shift toward +c: squares on 0..3
      {{7, 0, 9, 5}, empty, true, 5},   // horizontal to vertical in place
      {{7, 0, 9, 5}, blocked, true, 5},  {{1, 0, 9, 5}, empty, true, 5},
      {{7, 1, 9, 5}, blocked, false, 0},  // middle columns: no shift is tried
      {{7, 1, 9, 6}, blocked, false, 0},
  };
  for (const Case& c : cases) {
    auto t = rules::turn(c.board, c.from);
    ASSERT_EQ(t.has_value(), c.turns) << c.from.kind << "@" << c.from.col;
    if (!t) continue;
    EXPECT_EQ(t->col, c.col) << c.from.kind << "@" << c.from.col;
    for (auto [r, col] : rules::cellsOf(*t)) EXPECT_TRUE(col >= 0 && col < rules::kCols);
  }
  // From column 10 the turned I lies on columns 7..10.
  EXPECT_EQ(squares(*rules::turn(empty, {7, 1, 9, 10})), span(9, 9, 7, 10));
}

TEST(RulesPieces, SpawnTestOnTheSpawnCell) {
  // The upright I is tested on rows 16..18 only, though it stands on 15..18 after its spawn.
  Board row15 = boardOf({});
  row15.at(15, 5) = {1, 9, 0};
  EXPECT_FALSE(rules::spawnBlocked(row15, 7, 1));
  Board row16 = row15;
  row16.at(16, 5) = {1, 9, 0};
  EXPECT_TRUE(rules::spawnBlocked(row16, 7, 1));
  Board top;
  top.at(18, 4) = {1, 9, 0};
  EXPECT_TRUE(rules::spawnBlocked(top, 1, 0));
  EXPECT_FALSE(rules::spawnBlocked(top, 7, 1));
}

TEST(RulesFall, IntervalByRowsCleared) {
  // One speed-up every five rows, from one second.
  struct Case {
    int rows;
    float seconds;
  };
  const Case cases[] = {{5, 0.8f}, {10, 0.64f}, {15, 0.512f}, {20, 0.4096f}};
  for (const Case& c : cases) {
    float d = 1;
    for (int k = 0; k < c.rows / 5; ++k) d = rules::fasterFall(d);
    EXPECT_NEAR(d, c.seconds, 1e-5) << c.rows;
  }
  float d = 1;
  int steps = 0;
  while (rules::fasterFall(d) != d) d = rules::fasterFall(d), ++steps;
  EXPECT_EQ(steps, 29);  // 145 rows
  EXPECT_NEAR(d, 0.0965, 5e-4);
}

TEST(RulesClears, FullRowsGoWholeAndNothingFallsIntoGaps) {
  Board b = boardOf({"11111111111", "2.2.2......", "33333333333", "4...4......", ".5........."});
  std::array<int, 10> removed{};
  EXPECT_EQ(rules::clearFullRows(b, &removed), 2);
  EXPECT_EQ(row(b, 0), "2.2.2......");
  EXPECT_EQ(row(b, 1), "4...4......");
  EXPECT_EQ(row(b, 2), ".5.........");
  EXPECT_TRUE(b.rowEmpty(3));
  EXPECT_EQ(removed[1], 11);
  EXPECT_EQ(removed[3], 11);
  // A full top row goes too, and the row above the well is empty.
  Board top;
  for (int c = 0; c < rules::kCols; ++c) top.at(rules::kRows - 1, c) = {1, 7, 0};
  EXPECT_EQ(rules::clearFullRows(top), 1);
  EXPECT_EQ(top.maxHeight(), 0);
}

TEST(RulesLock, ClassicScoreAndSquaresAboveTheWell) {
  // Two rows completed by one piece score 2 x 2 x 100 on the model's table.
  Board b = boardOf({"1111111111.", "1111111111."});
  int score = 0;
  rules::LockResult r = rules::lock(b, {5, 0, 1, 9}, rules::Mode::Classic, nullptr, &score);
  EXPECT_EQ(r.rows, 2);
  EXPECT_EQ(r.passesOf[2], 1);
  EXPECT_EQ(score, 400);
  EXPECT_EQ(row(b, 0), ".........55");
  // Squares above the well are dropped as the piece is written.
  Board high;
  rules::place(high, {7, 1, 18, 5});
  EXPECT_EQ(high.columnHeight(5), 19);
  EXPECT_EQ(high.at(17, 5).look, 7);
  EXPECT_FALSE(high.filled(16, 5));
}

TEST(RulesLock, LevelChainsTakePasses) {
  struct Case {
    const char* name;
    std::vector<std::string> board;
    Piece piece;
    int score, passes, singles;
    std::vector<std::string> after;  // bottom up
  };
  const Case cases[] = {
      // Eleven cells with two chains: a chain a pass, then the row goes; four passes of 8 points.
      {"two chains", {"CCCCCCCCCCC"}, {4, 0, 10, 0}, 332, 3, 3, {"...........", "..........."}},
      // One chained cell in a full row stays with one chain; the row is not full again.
      {"one chained cell", {"1111111111C"}, {4, 0, 10, 0}, 100 + 16, 1, 1, {"..........c"}},
      // The cells above fall onto a chained cell of the lowest cleared row, not through it.
      {"fall onto chains",
       {"c1111111111", "22222222222", "3.........."},
       {4, 0, 10, 5},
       2 * 200 + 16,
       1,
       0,
       {"9..........", "3.........."}},
  };
  for (const Case& c : cases) {
    Board b = boardOf(c.board);
    int score = 0;
    rules::Goals goals;
    goals.start(3, 99, 2, 99);
    rules::LockResult r = rules::lock(b, c.piece, rules::Mode::Level, &goals, &score);
    EXPECT_EQ(score, c.score) << c.name;
    EXPECT_EQ(r.passes, c.passes) << c.name;
    EXPECT_EQ(r.passesOf[1], c.singles) << c.name;
    for (size_t k = 0; k < c.after.size(); ++k)
      EXPECT_EQ(row(b, static_cast<int>(k)), c.after[k]) << c.name << " row " << k;
  }
}

TEST(RulesEvents, RisingRowAndAddedCell) {
  // Row 17 pushed into an occupied row 18 overwrites it.
  Board b;
  b.at(17, 3) = {1, 2, 0};
  b.at(18, 3) = {1, 5, 0};
  b.at(0, 0) = {1, 1, 1};
  rules::lineUp(b, 6);
  EXPECT_EQ(b.at(18, 3).look, 2);
  EXPECT_EQ(row(b, 1), "c..........");
  EXPECT_EQ(row(b, 0), "999999.9999");

  // Never in rows 16..18, never completing a row.
  struct Case {
    std::vector<std::string> board;
    int col;
    bool added;
    int height;  // of the column after
  };
  std::vector<std::string> tall(16, "1..........");
  const Case cases[] = {
      {{}, 4, true, 1},
      {{"1111111111."}, 10, false, 0},
      {{"1111111111.", "....."}, 3, true, 2},
      {tall, 0, false, 16},
      {std::vector<std::string>(15, "1.........."), 0, true, 16},
      {{}, -1, false, 0},
      {{}, rules::kCols, false, 0},
  };
  for (const Case& c : cases) {
    Board e = boardOf(c.board);
    EXPECT_EQ(rules::addCell(e, c.col), c.added) << c.col;
    if (c.col >= 0 && c.col < rules::kCols) {
      EXPECT_EQ(e.columnHeight(c.col), c.height) << c.col;
    }
    for (int r = 0; r < rules::kRows; ++r) EXPECT_FALSE(e.rowFull(r)) << c.col << " row " << r;
  }
}

TEST(RulesEvents, BombRowComesInFromBelow) {
  using rules::TopRow;
  const std::vector<int> nine = {0, 1, 2, 3, 4, 6, 7, 8, 9};
  std::vector<std::string> toTop(rules::kRows, "...........");
  toTop[17] = "3..........";
  toTop[18] = "55.........";
  struct Case {
    const char* what;
    std::vector<std::string> board;  // bottom up
    std::vector<int> filled;
    TopRow top;
    bool overflow;
    std::vector<std::pair<int, std::string>> rows;  // rows after, by index
  } cases[] = {
      {"an empty well", {}, nine, TopRow::Stays, false, {{0, "99999.9999."}, {1, "..........."}}},
      {"the stack moves up whole, gaps and looks kept",
       {"12.4", ".3"},
       nine,
       TopRow::Stays,
       false,
       {{0, "99999.9999."}, {1, "12.4......."}, {2, ".3........."}, {3, "..........."}}},
      {"the top row stays under the row that lands on it",
       toTop,
       {},
       TopRow::Stays,
       true,
       {{18, "35........."}, {17, "..........."}}},
      {"the mirror drops the top row",
       toTop,
       {},
       TopRow::Drops,
       true,
       {{18, "3.........."}, {17, "..........."}}},
      {"columns outside the well are not filled",
       {},
       {-1, 3, rules::kCols},
       TopRow::Stays,
       false,
       {{0, "...9......."}}},
  };
  for (const Case& c : cases) {
    Board b = boardOf(c.board);
    EXPECT_EQ(rules::pushBombRow(b, c.filled, c.top), c.overflow) << c.what;
    for (auto& [r, text] : c.rows) EXPECT_EQ(row(b, r), text) << c.what << " row " << r;
  }

  // The hook sees each row before it moves, top row first: the stack of three in column 0 grows to
  // four only once row 2 has gone up, and row 0's grey squares come after the last call.
  Board b = boardOf({"1", "1", "1"});
  std::vector<int> heights;
  rules::pushBombRow(b, {0}, TopRow::Stays,
                     [&](const Board& now) { heights.push_back(now.columnHeight(0)); });
  std::vector<int> expected(rules::kRows - 2, 3);
  expected.push_back(4);
  expected.push_back(4);
  EXPECT_EQ(heights, expected);
  EXPECT_EQ(b.columnHeight(0), 4);
}

TEST(RulesEvents, CountdownsComeEveryNthLock) {
  // The count as a level or stage starts it: every + 1, or 0 for none.
  struct Case {
    int every;
    std::vector<int> due;  // the locks, of the first seven, that bring the event
  };
  const Case cases[] = {{3, {3, 6}}, {1, {1, 2, 3, 4, 5, 6, 7}}, {7, {7}}, {0, {}}};
  for (const Case& c : cases) {
    int count = c.every > 0 ? c.every + 1 : 0;
    std::vector<int> due;
    for (int lock = 1; lock <= 7; ++lock)
      if (rules::eventDue(count, c.every)) due.push_back(lock);
    EXPECT_EQ(due, c.due) << c.every;
  }
  // A count that has run down to 1 stays there.
  int stopped = 1;
  EXPECT_FALSE(rules::eventDue(stopped, 3));
  EXPECT_EQ(stopped, 1);
}

TEST(RulesScoring, EachModesLockScoresByItsTable) {
  // A lock's points as the mode's routine adds them: the piece's own, then each row's at the level
  // reached when it went (the level may rise between two rows of one clear), times the rows.
  struct Case {
    const char* mode;
    const rules::ScoreTable& table;
    int stage;
    std::vector<int> levelAtEachRow;
    long long points;
    const char* popUp;  // over the last row
  } cases[] = {
      {"classic single at level 0", rules::kClassicScore, 1, {0}, 100, "100"},
      {"classic double at level 2", rules::kClassicScore, 1, {2, 2}, 2 * 204, "100 + 2"},
      {"classic triple, the level rising after the first row",
       rules::kClassicScore,
       1,
       {4, 5, 5},
       3 * (104 + 105 + 105),
       "100 + 5"},
      {"arcade: no rows, 8 a piece times the stage", rules::kArcadeScore, 7, {}, 56, ""},
      {"arcade four rows at stage 3, the level not counted",
       rules::kArcadeScore,
       3,
       {6, 6, 6, 6},
       24 + 4 * 400,
       "100"},
      {"level mode pass of two rows", rules::kLevelScore, 9, {3, 3}, 8 + 2 * 200, "100"},
      {"battle: the rows show points, none are kept", rules::kBattleScore, 1, {1, 1}, 0, "100 + 1"},
  };
  for (const Case& c : cases) {
    long long rows = 0;
    std::string popUp;
    for (int level : c.levelAtEachRow) {
      rows += rules::rowPoints(c.table, level);
      popUp = rules::rowPointsText(c.table, level);
    }
    int n = static_cast<int>(c.levelAtEachRow.size());
    long long points =
        c.table.keepsScore ? rules::piecePoints(c.table, c.stage) + rules::clearPoints(n, rows) : 0;
    EXPECT_EQ(points, c.points) << c.mode;
    EXPECT_EQ(popUp, c.popUp) << c.mode;
  }
}
