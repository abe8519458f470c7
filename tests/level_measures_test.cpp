// The level validator's measures: rank correlation, how often a board event fires in a run, the
// likeness of two layouts after mirror and shift, the plain shaft block, the contrast of two looks,
// and the per-level facts drawn from a small pack.
#include <gtest/gtest.h>

#include "tools/levelcheck/measures.h"
#include "tools/levelgen/contrast.h"
#include "tools/levelgen/likeness.h"

namespace {

using levelgen::Layout;

// Rows from the bottom up, '#' a cell of look 1 ('g' look 9).
Layout layoutOf(std::initializer_list<const char*> bottomUp) {
  Layout l;
  int r = 0;
  for (const char* row : bottomUp) {
    for (int c = 0; row[c] && c < levelgen::kCols; ++c)
      if (row[c] != '.') l.code[r][c] = row[c] == 'g' ? 90 : 10;
    ++r;
  }
  return l;
}

TEST(LevelMeasures, RankCorrelation) {
  struct Case {
    std::vector<double> x, y;
    double want;
  } cases[] = {
      {{1, 2, 3, 4}, {10, 20, 30, 40}, 1},
      {{1, 2, 3, 4}, {9, 1, 0, -5}, -1},
      // Only the order counts, not the size of the steps.
      {{1, 2, 3, 4}, {1, 2, 3, 400}, 1},
      // Ties share a rank.
      {{1, 2, 2, 3}, {5, 7, 7, 9}, 1},
      {{1, 2, 3}, {4, 4, 4}, 0},
      {{1}, {2}, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(levelcheck::rankCorrelation(c.x, c.y), c.want, 1e-9);
  // Two swapped neighbours out of five: 1 - 6 * 2 / (5 * 24).
  EXPECT_NEAR(levelcheck::rankCorrelation({1, 2, 3, 4, 5}, {1, 3, 2, 4, 5}), 0.9, 1e-9);
}

// A rising row every L locks first comes at the L-th lock, and the lock that clears the level does
// not tick; a speed-up every N spawns comes at the N-th spawn, the first spawn counting.
TEST(LevelMeasures, EventsFireAsTheCountersRun) {
  struct Case {
    int period, pieces, locks, spawns;
  } cases[] = {
      {16, 11, 0, 0},  // rising rows every 16 on a level cleared in 11: never
      {5, 11, 2, 2},  {5, 10, 1, 2}, {5, 6, 1, 1}, {5, 5, 0, 1}, {1, 1, 0, 1}, {0, 40, 0, 0}, {-3, 40, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + " " + std::to_string(c.pieces));
    EXPECT_EQ(levelcheck::lockEventFires(c.period, c.pieces), c.locks);
    EXPECT_EQ(levelcheck::spawnEventFires(c.period, c.pieces), c.spawns);
  }
}

TEST(LevelMeasures, ShapesAreComparedAfterMirrorAndShift) {
  Layout stairs = layoutOf({"######.....", "####.......", "##........."});
  Layout mirrored = layoutOf({".....######", ".......####", ".........##"});
  Layout moved = layoutOf({".######....", ".####......", ".##........"});
  Layout raised = layoutOf({"...........", "######.....", "####.......", "##........."});
  Layout oneMore = layoutOf({"#######....", "####.......", "##........."});
  Layout block = layoutOf({"#####.#####", "#####.#####", "#####.#####"});
  EXPECT_EQ(levelgen::shapeDistance(stairs, stairs), 0);
  EXPECT_EQ(levelgen::shapeDistance(stairs, mirrored), 0);
  EXPECT_EQ(levelgen::shapeDistance(stairs, moved), 0);
  EXPECT_EQ(levelgen::shapeDistance(stairs, raised), 0);
  EXPECT_EQ(levelgen::shapeDistance(stairs, oneMore), 1);
  EXPECT_EQ(levelgen::shapeDistance(oneMore, stairs), 1);
  EXPECT_GT(levelgen::shapeDistance(stairs, block), levelgen::kNearDuplicate);
}

TEST(LevelMeasures, ThePlainShaftBlock) {
  struct Case {
    Layout l;
    bool shaft;
  } cases[] = {
      {layoutOf({"#####.#####", "#####.#####", "ggggg.ggggg"}), true},
      {layoutOf({"##..#######", "##..#######"}), true},
      {layoutOf({"#########..", "#########..", "#########.."}), true},
      // Gaps that move, two apart, too wide, or a cell above the block: a dig, not a shaft.
      {layoutOf({"#####.#####", "######.####"}), false},
      {layoutOf({"##.#####.##", "##.#####.##"}), false},
      {layoutOf({"###...#####", "###...#####"}), false},
      {layoutOf({"#####.#####", "#####.#####", "...#......."}), false},
      {layoutOf({"#####.#####"}), false},
      {Layout{}, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(levelgen::shaftBlock(cases[i].l), cases[i].shaft) << i;
}

TEST(LevelMeasures, LookAlikeColoursAreUnderTheBound) {
  // Looks: 1 pink, 2 green, 3 red, 4 yellow, 5 blue, 6 orange, 7 sky, 8 gold, 9 slate.
  struct Case {
    int a, b;
    bool reads;
  } cases[] = {{5, 7, false}, {3, 6, false}, {1, 9, false}, {4, 8, false},
               {8, 9, true},  {1, 4, true},  {5, 4, true},  {2, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " on " + std::to_string(c.b));
    EXPECT_EQ(levelgen::lookContrast(c.a, c.b) >= levelgen::kPictureContrast, c.reads);
    EXPECT_EQ(levelgen::lookContrast(c.a, c.b), levelgen::lookContrast(c.b, c.a));
  }
  EXPECT_EQ(levelgen::lookContrast(3, 3), 0);
  EXPECT_EQ(levelgen::lookContrast(0, 3), 0);
}

// A small pack: the facts each level gets from its design and its runs.
TEST(LevelMeasures, FactsOfEachLevel) {
  auto spec = [](int n, Layout l, int goalType, int lineUp) {
    levelgen::LevelSpec s;
    s.number = n;
    s.difficulty = n * 10;
    s.layout = l;
    s.goal[0] = {goalType, 5};
    s.lineUp = lineUp;
    return s;
  };
  auto result = [](int n, std::vector<int> pieces) {
    levelcheck::LevelResult r;
    r.level = n;
    for (int p : pieces) r.runs.push_back({true, p, p * 60, 3, ""});
    return r;
  };
  Layout stairs = layoutOf({"######.....", "####.......", "##........."});
  Layout mirrored = layoutOf({".....######", ".......####", ".........##"});
  Layout other = layoutOf({"#.#.#.#.#.#", ".#.#.#.#.#."});
  std::vector<levelgen::LevelSpec> specs = {
      spec(1, stairs, 2, 0),   spec(2, mirrored, 2, 0),  // the first again
      spec(3, mirrored, 3, 0),                           // same shape, other goal: its own level
      spec(4, other, 15, 8),  // blue goal on a layout of look 1; rising rows every 8
      spec(5, other, 11, 3),
  };
  std::vector<levelcheck::LevelResult> results = {result(1, {10, 12, 11}), result(2, {9, 40, 10}),
                                                  result(3, {11, 11, 11}), result(4, {12, 13, 14}),
                                                  result(5, {70, 60, 80})};
  auto m = levelcheck::measure(specs, results, {});
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].duplicateOf, 0);
  EXPECT_EQ(m[1].duplicateOf, 1);
  EXPECT_EQ(m[2].duplicateOf, 0);
  EXPECT_DOUBLE_EQ(m[1].effort, 10);  // the median, not the mean
  EXPECT_FALSE(m[2].colourLacking);
  EXPECT_TRUE(m[3].colourLacking);
  EXPECT_FALSE(m[4].colourLacking);
  EXPECT_EQ(m[3].quietEvents, "rising rows");  // 13 pieces: one row at the 8th lock
  EXPECT_EQ(m[4].quietEvents, "");
  EXPECT_TRUE(m[4].spike());  // 70 against the median 11 of the others
  EXPECT_FALSE(m[3].spike());
  EXPECT_EQ(m[0].height, 3);
}

}  // namespace
