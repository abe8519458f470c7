// The well and the pieces: cells and their look-up, the shapes and their turn, previews, the random
// draw and where every piece spawns.
#include <map>

#include "engine/ui/ui_root.h"
#include "support/classic_game.h"

namespace {

using classic::Cell;
// Adds no setup of its own, so the well and gravity are as Game::SetUp leaves them. Tests here
// that need a given piece make or place it themselves.
struct ClassicPieces : classic::Game {};

TEST(ClassicGrid, Shapes) {
  // The first row of each grid is the lowest on screen: kind 1 lists its single square first, and
  // the spawn test finds that square on row 17 with the other three on row 18. Kinds outside 1 to
  // 7, negative ones included, give one empty cell.
  std::map<int, IntGrid> want = {{1, {{0, 1, 0}, {1, 1, 1}}},
                                 {2, {{1, 1, 0}, {0, 1, 1}}},
                                 {3, {{0, 1, 1}, {1, 1, 0}}},
                                 {4, {{1, 1}, {1, 1}}},
                                 {5, {{0, 1}, {0, 1}, {1, 1}}},
                                 {6, {{1, 0}, {1, 0}, {1, 1}}},
                                 {7, {{1, 1, 1, 1}}},
                                 {0, {{0}}},
                                 {8, {{0}}},
                                 {-3, {{0}}}};
  for (auto& [kind, shape] : want) EXPECT_EQ(GRID::blockGrid(kind), shape) << "kind " << kind;
}

TEST_F(ClassicPieces, WellCellsAreNamedAndPlacedByRowAndColumn) {
  ASSERT_EQ(gm->blocks.size(), 19u);
  ASSERT_EQ(gm->blocks[0].size(), 11u);
  // 19 rows of 11 cells make 209.
  EXPECT_EQ(gm->bgPanel->childCount(), 209u);
  EXPECT_EQ(gm->blocks[0][0]->gameObject->name, "Line_0_0");
  EXPECT_EQ(gm->blocks[18][10]->gameObject->name, "Line_18_10");
  // Cells are 42 units apart and placed by their centres: column 10 is at -315 + 10 * 42 = 105,
  // row 18 at -337 + 18 * 42 = 419.
  EXPECT_EQ(gm->blocks[0][0]->gameObject->localPosition, (eng::Vec3{-315, -337, 0}));
  EXPECT_EQ(gm->blocks[18][10]->gameObject->localPosition, (eng::Vec3{105, 419, 0}));
  // In a cell, x holds the row and y the column, the reverse of the screen axes.
  EXPECT_EQ(gm->blocks[7][3]->x, 7);
  EXPECT_EQ(gm->blocks[7][3]->y, 3);
}

// A cell reaches 21 units either side of its centre, edges excluded. At y = -316, exactly 21 above
// row 0's centre, no cell matches; at -316.5 row 0 does, and x = -105 is column 5 (-315 + 5 * 42).
TEST_F(ClassicPieces, GetGridFindsTheCellWhoseSquareHoldsThePoint) {
  struct Case {
    eng::Vec3 p;
    Cell want;  // (-1, -1): none
  } cases[] = {
      {{-315, -337}, {0, 0}},       {{105, 419}, {18, 10}},        {{105 + 20.9f, 0 * 42 - 337}, {0, 10}},
      {{105 + 21, -337}, {-1, -1}}, {{-315 - 21, -337}, {-1, -1}}, {{-294, -337}, {-1, -1}},  // between cells
      {{-105, 419 + 21}, {-1, -1}}, {{-105, -316}, {-1, -1}},      {{-105, -316.5f}, {0, 5}},
      {{0, 1000}, {-1, -1}},
  };
  for (auto& c : cases) {
    Block_BG* b = gm->getGrid(c.p);
    Cell got = b ? Cell{b->x, b->y} : Cell{-1, -1};
    EXPECT_EQ(got, c.want) << c.p.x << "," << c.p.y;
  }
}

TEST_F(ClassicPieces, CellLooksAndChains) {
  Block_BG& b = *gm->blocks[3][4];
  eng::UISprite& chain = *b.lockImg;
  b.setLock(2);
  EXPECT_TRUE(chain.gameObject->activeSelf());
  EXPECT_EQ(chain.spriteName, "chain_02");
  b.show(0);  // keeps the chains
  EXPECT_EQ(b.img->spriteName, "block_back01");
  EXPECT_EQ(b.lockNum, 2);
  b.unlock();
  EXPECT_EQ(b.lockNum, 1);
  EXPECT_EQ(chain.spriteName, "chain_01");
  b.unlock();
  EXPECT_EQ(b.lockNum, 0);
  EXPECT_FALSE(chain.gameObject->activeSelf());
  // One unlock more than there were chains: the count must stay at 0 and not go negative.
  b.unlock();
  EXPECT_EQ(b.lockNum, 0);
  b.show(9);
  EXPECT_EQ(b.img->spriteName, "block_9");
  b.setLock(1);
  // Unlike show(0) above, hide drops the chain as well as the block.
  b.hide();
  EXPECT_EQ(b.blockNum, 0);
  EXPECT_EQ(b.lockNum, 0);
  EXPECT_FALSE(chain.gameObject->activeSelf());
  EXPECT_EQ(b.img->spriteName, "block_back01");
}

TEST_F(ClassicPieces, TurnsAreClockwiseAndFourComeBack) {
  MoveBlock& p = piece();
  p.makeMoveBlock(1, 0);
  // prepareRot only works out the turned shape in rotGrid; rotate then makes it the piece's
  // blockGrid. Each turn needs both, in that order.
  p.prepareRot();
  // A T with its stem down gets its stem pointing left.
  EXPECT_EQ(p.rotGrid, (IntGrid{{0, 1}, {1, 1}, {0, 1}}));
  for (int kind = 1; kind <= 7; ++kind) {
    p.makeMoveBlock(kind, 0);
    std::set<Cell> start = pieceCells();
    for (int k = 1; k <= 4; ++k) {
      p.prepareRot();
      p.rotate();
      IntGrid turned = p.blockGrid;
      MoveBlock& q = *gm->nextBlock;
      // The expected shape comes from making the same kind directly at that turn, so turning step
      // by step and building at a given rotNum must agree. The fourth turn compares with 0, since
      // rotNum wraps.
      q.makeMoveBlock(kind, k % 4);
      EXPECT_EQ(turned, q.blockGrid) << "kind " << kind << " after " << k << " turns";
    }
    EXPECT_EQ(p.rotNum, 0);
    // Comparing cells as well as shapes catches an origin that drifts over a full circle.
    EXPECT_EQ(pieceCells(), start) << "kind " << kind;
  }
  // The O piece is the same block with its origin on its lower-left square at every turn.
  for (int r = 0; r < 4; ++r) {
    place(4, r, 5, 5);
    EXPECT_EQ(pieceCells(), (std::set<Cell>{{5, 5}, {5, 6}, {6, 5}, {6, 6}}));
  }
}

// The centre offset is half the distance between the outermost squares: four across give 3 * 42 /
// 2 = 63, three give 42, two give 21 and one gives 0.
TEST_F(ClassicPieces, PreviewsAreCentredOnTheirOrigin) {
  MoveBlock& next = *gm->nextBlock;
  ASSERT_TRUE(next.next);
  next.makeMoveBlock(7, 0);
  EXPECT_EQ(next.centerX, 63);
  EXPECT_EQ(next.centerY, 0);
  next.makeMoveBlock(7, 1);
  EXPECT_EQ(next.centerX, 0);
  EXPECT_EQ(next.centerY, 63);
  next.makeMoveBlock(1, 0);
  EXPECT_EQ(next.centerX, 42);
  EXPECT_EQ(next.centerY, 21);
  frames(1);
  // Three shapes were made in turn, but after a frame only the last one's four squares remain.
  EXPECT_EQ(next.gameObject->childCount(), 4u);
}

TEST_F(ClassicPieces, EveryPieceSpawnsInTheTopRows) {
  struct Case {
    int kind, rot;
    std::set<Cell> cells;
  } cases[] = {
      {1, 0, {{17, 5}, {18, 4}, {18, 5}, {18, 6}}}, {7, 0, {{17, 4}, {17, 5}, {17, 6}, {17, 7}}},
      {7, 1, {{15, 5}, {16, 5}, {17, 5}, {18, 5}}}, {7, 2, {{16, 4}, {16, 5}, {16, 6}, {16, 7}}},
      {7, 3, {{15, 5}, {16, 5}, {17, 5}, {18, 5}}},
  };
  for (auto& c : cases) {
    // The spawned piece takes its kind and turn from nextBlock, so setting that first chooses what
    // appears.
    gm->nextBlock->makeMoveBlock(c.kind, c.rot);
    gm->makeMoveBlock();
    EXPECT_EQ(pieceCells(), c.cells) << "kind " << c.kind << " rot " << c.rot;
  }
  for (int kind = 1; kind <= 7; ++kind)
    for (int rot = 0; rot < 4; ++rot) {
      gm->nextBlock->makeMoveBlock(kind, rot);
      gm->makeMoveBlock();
      for (auto [r, col] : pieceCells()) {
        EXPECT_GE(r, 15) << kind << "/" << rot;
        EXPECT_LE(r, 18) << kind << "/" << rot;
      }
      EXPECT_EQ(piece().rotNum, rot);
      EXPECT_FALSE(gm->gameEnd);
    }
}

TEST_F(ClassicPieces, TheNextKindNeverRepeatsAndTheOthersAreEquallyLikely) {
  // Counts of each kind, keyed by the kind drawn just before it.
  std::map<int, std::map<int, int>> after;
  int prev = gm->getRandom();
  for (int i = 0; i < 42000; ++i) {
    int k = gm->getRandom();
    ASSERT_NE(k, prev);
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 7);
    ++after[prev][k];
    prev = k;
  }
  for (auto& [p, counts] : after) {
    int total = 0;
    for (auto& [k, n] : counts) total += n;
    EXPECT_EQ(counts.size(), 6u);
    // With about 6000 draws after each kind, each of the six followers is expected near 1000
    // times, and 15% allows about 150 either way. That is roughly five standard deviations, so a
    // fair draw should hardly ever fail.
    for (auto& [k, n] : counts) EXPECT_NEAR(n, total / 6.0, total / 6.0 * 0.15) << p << "->" << k;
  }
  std::map<int, int> rots;
  for (int i = 0; i < 4000; ++i) ++rots[gm->getRot()];
  // Checks only that four different turns turn up, not that they are equally likely.
  EXPECT_EQ(rots.size(), 4u);
}

// The screen fit: the width factor and, for very tall screens, the taller UI.
struct ClassicFit : classic::Game, ::testing::WithParamInterface<std::tuple<int, int, float, bool>> {
  void SetUp() override {
    // The screen size has to be set before Game::SetUp runs, as the fit is checked on the game it
    // builds. The last two parameters are expected results, so they are ignored here.
    std::tie(screenW, screenH, std::ignore, std::ignore) = GetParam();
    Game::SetUp();
  }
};

TEST_P(ClassicFit, ScreenWidthFactor) {
  auto [W, H, wid, resize] = GetParam();
  // For the two screens that are not resized, the factor equals width / height / 0.6: 720 / 1280
  // gives 0.9375 and 768 / 1024 gives 1.25. The tall 1080 x 2340 screen would give 0.77 that way,
  // but its factor is 1 and the UI grows to 1400 units instead.
  EXPECT_NEAR(Vars::screenWid, wid, 0.001);
  EXPECT_EQ(Vars::resize, resize);
  EXPECT_NEAR(gm->bg1->localScale.x, wid, 0.001);
  auto* root = find("UI Root")->GetComponent<eng::UIRoot>();
  EXPECT_EQ(root->contentHeight(), resize ? 1400 : 1280);
  EXPECT_NEAR(gm->bg2->localScale.y, resize ? 1.5f : 1.f, 1e-6);
  if (resize) {
    EXPECT_EQ(gm->bg2->localPosition, (eng::Vec3{0, -768, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ClassicFit,
                         ::testing::Values(std::make_tuple(720, 1280, 0.9375f, false),
                                           std::make_tuple(1080, 2340, 1.f, true),
                                           std::make_tuple(768, 1024, 1.25f, false)));

}  // namespace
