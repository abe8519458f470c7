// Movement, the turn with its shifts, gravity on the clock, the speed-up and the spawn test.
#include "support/classic_game.h"

namespace {

using classic::Cell;
struct ClassicMoves : classic::Game {
  void SetUp() override {
    Game::SetUp();
    clearWell();
  }
  std::set<int> columns() {
    std::set<int> out;
    for (auto [r, c] : pieceCells()) out.insert(c);
    return out;
  }
};

TEST_F(ClassicMoves, WherePiecesFitAcrossTheWell) {
  struct Case {
    int kind, rot, firstCol, lastCol;
  } cases[] = {
      {5, 0, 0, 9},   // 3 tall, 2 wide, origin on its first column
      {5, 1, 1, 9},   // 2 tall, 3 wide, origin on the middle column
      {7, 0, 1, 8},   // origin on the second of four
      {7, 1, 0, 10},  // upright
      {4, 0, 0, 9},
  };
  for (auto& c : cases) {
    piece().makeMoveBlock(c.kind, c.rot);
    for (int col = 0; col < 11; ++col) {
      bool fits = gm->enableMove(originOf(8, col));
      EXPECT_EQ(fits, col >= c.firstCol && col <= c.lastCol) << c.kind << "/" << c.rot << " at " << col;
    }
  }
  // Outside the well, below it, or on a filled cell: no.
  piece().makeMoveBlock(4, 0);
  EXPECT_FALSE(gm->enableMove({0, 1000, 0}));
  EXPECT_FALSE(gm->enableMove(originOf(0, 0) - eng::Vec3{0, 42, 0}));
  fill(9, 6);
  EXPECT_FALSE(gm->enableMove(originOf(8, 5)));
  EXPECT_TRUE(gm->enableMove(originOf(8, 6) + eng::Vec3{0, 0, 0}) == false);
  // Rows above the well count as free.
  piece().makeMoveBlock(7, 1);
  EXPECT_TRUE(gm->enableMove(originOf(18, 3)));
}

TEST_F(ClassicMoves, TurnsShiftAwayFromTheWallsOnly) {
  struct Case {
    int kind, rot, col;
    std::set<Cell> blocked;  // filled cells; the origin is on row 10
    bool turns;
    std::set<int> cols;  // columns covered after
  } cases[] = {
      {7, 1, 10, {}, true, {7, 8, 9, 10}},  // two shifts toward -x
      {7, 1, 9, {}, true, {7, 8, 9, 10}},   // one shift
      {7, 1, 0, {}, true, {0, 1, 2, 3}},    // one shift toward +x; never a second on that side
      {7, 1, 5, {}, true, {4, 5, 6, 7}},    // in place
      {7, 0, 3, {}, true, {3}},             // flat to upright in place
      {1, 0, 10, {}, true, {9, 10}},        // stem down to stem left, fits in place
      {7, 1, 6, {{10, 7}}, false, {6}},     // columns 4 to 7: no shift is tried
      {7, 1, 4, {{10, 6}}, false, {4}},
      {7, 1, 8, {{10, 9}}, true, {5, 6, 7, 8}},          // blocked in place and after one shift
      {5, 1, 9, {{11, 8}, {11, 9}}, false, {8, 9, 10}},  // other kinds shift toward -x once only
  };
  for (auto& c : cases) {
    clearWell();
    for (auto [r, col] : c.blocked) fill(r, col);
    place(c.kind, c.rot, 10, c.col);
    IntGrid before = piece().blockGrid;
    eng::Vec3 o = gm->origin();
    gm->rotateBlock();
    EXPECT_EQ(piece().rotNum, c.turns ? (c.rot + 1) % 4 : c.rot) << c.kind << "/" << c.rot << " at " << c.col;
    EXPECT_EQ(columns(), c.cols) << c.kind << "/" << c.rot << " at " << c.col;
    if (!c.turns) {
      EXPECT_EQ(piece().blockGrid, before);
      EXPECT_EQ(gm->origin(), o);
    }
  }
}

TEST_F(ClassicMoves, TurnMayReachOneRowAboveTheWellButNotTwo) {
  // Flat I on row 18 turning upright covers rows 17..20: refused; on row 17 it covers 16..19: allowed.
  place(7, 0, 18, 5);
  gm->rotateBlock();
  EXPECT_EQ(piece().rotNum, 0);
  place(7, 0, 17, 5);
  gm->rotateBlock();
  EXPECT_EQ(piece().rotNum, 1);
}

TEST_F(ClassicMoves, SidewaysShiftNamesFollowTheMethodsNotTheScreen) {
  place(4, 0, 10, 5);
  holdGravity();
  gm->LEFT();
  EXPECT_EQ(originCell(), (Cell{10, 6}));  // toward +x
  gm->PAD_RELEASE();
  gm->RIGHT();
  EXPECT_EQ(originCell(), (Cell{10, 5}));
  gm->PAD_RELEASE();
  place(4, 0, 10, 9);
  gm->LEFT();
  EXPECT_EQ(originCell(), (Cell{10, 9}));  // the O piece's right column is on 10 already
  gm->PAD_RELEASE();
  place(4, 0, 10, 0);
  gm->RIGHT();
  EXPECT_EQ(originCell(), (Cell{10, 0}));
}

TEST_F(ClassicMoves, GravityStepsOnceASecondAndLocksOnTheFloor) {
  gm->nextBlock->makeMoveBlock(4, 0);
  gm->makeMoveBlock();
  Cell start = originCell();
  int first = until([&] { return originCell() != start; });
  EXPECT_EQ(first, 60);  // 1 s at 60 frames a second
  Cell second = originCell();
  EXPECT_EQ(second.first, start.first - 1);
  EXPECT_EQ(until([&] { return originCell() != second; }), 60);
  // On the floor: the next gravity step locks without a grace time.
  place(4, 0, 0, 5);
  gm->timer = 0.01f;
  frames(1);
  EXPECT_TRUE(gm->isPark);
}

TEST_F(ClassicMoves, FallSpeedsUpByTheTable) {
  std::vector<float> seen;
  gm->downTime = 1;
  for (int k = 0; k < 40; ++k) {
    gm->speedUp();
    seen.push_back(gm->downTime);
  }
  EXPECT_NEAR(seen[0], 0.8f, 1e-6);
  EXPECT_NEAR(seen[1], 0.64f, 1e-6);
  EXPECT_NEAR(seen[2], 0.512f, 1e-6);
  EXPECT_NEAR(seen[3], 0.4096f, 1e-6);
  EXPECT_NEAR(seen[28], 0.0965f, 0.0005);  // 145 rows
  EXPECT_EQ(seen[28], seen[39]);
  EXPECT_GT(seen[27], seen[28]);
  // Boundaries of the table: each band's top value belongs to the band below.
  struct Case {
    float from, to;
  } cases[] = {{0.5f, 0.45f}, {0.3f, 0.28f}, {0.2f, 0.19f}, {0.15f, 0.144f}, {0.1f, 0.1f}};
  for (auto& c : cases) {
    gm->downTime = c.from;
    gm->speedUp();
    EXPECT_NEAR(gm->downTime, c.to, 1e-6) << c.from;
  }
}

TEST_F(ClassicMoves, SpawnOnAFilledCellEndsTheGameBeforeThePieceMoves) {
  fill(18, 5);
  gm->nextBlock->makeMoveBlock(1, 0);
  gm->makeMoveBlock();
  EXPECT_TRUE(gm->gameEnd);
  EXPECT_TRUE(gm->isContinued);
  EXPECT_EQ(gm->continueCost, 30);
  EXPECT_EQ(gm->continueCostTxt->text, "-30");
  eng::Vec3 o = gm->origin();
  frames(120);
  EXPECT_EQ(gm->origin(), o);
}

TEST_F(ClassicMoves, UprightISpawnIsTestedWhereItStands) {
  // Its squares are on rows 15 to 18 of column 5; a filled cell under the lowest ends the game.
  fill(15, 5);
  gm->nextBlock->makeMoveBlock(7, 1);
  gm->makeMoveBlock();
  EXPECT_TRUE(gm->gameEnd);
}

}  // namespace
