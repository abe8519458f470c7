// The ghost piece: off until the player turns it on; then an outline in the piece's colour exactly
// where the piece would land, following every move, gone while the piece locks.
#include "support/classic_game.h"

namespace {

using classic::Cell;

struct Ghost : classic::Game {
  bool on = true;
  void beforeScene() override {
    if (on) eng::prefs().SetInt("ghost", 1);
  }
  void SetUp() override {
    Game::SetUp();
    clearWell();
    holdGravity();
  }
  bool visible() const { return gm->ghostPiece && gm->ghostPiece->activeInHierarchy(); }
  // The well cells under the ghost's squares.
  std::set<Cell> ghostCells() const {
    std::set<Cell> out;
    for (auto& sq : gm->ghostPiece->children()) {
      if (!sq->activeSelf()) continue;
      const eng::Vec3 p = gm->moveBlock->gameObject->parent()->InverseTransformPoint(sq->worldPosition());
      Block_BG* b = gm->getGrid(p);
      out.insert(b ? Cell{b->x, b->y} : Cell{-1, -1});
    }
    return out;
  }
  std::set<Cell> filledCells() const {
    std::set<Cell> out;
    for (int r = 0; r < gm->h; ++r)
      for (int c = 0; c < gm->w; ++c)
        if (gm->grid[r][c]) out.insert({r, c});
    return out;
  }
};

struct GhostOff : Ghost {
  GhostOff() { on = false; }
};

TEST_F(GhostOff, IsOffByDefault) {
  frames(3);
  EXPECT_FALSE(gm->ghost);
  EXPECT_FALSE(visible());
}

TEST_F(Ghost, ShowsWhereThePieceLandsAndFollowsIt) {
  // A stepped stack: the landing place depends on the column and the turn.
  for (int c = 0; c < 11; ++c)
    for (int r = 0; r < (c % 4); ++r) fill(r, c);
  struct Case {
    int kind, rot, col;
  } cases[] = {{1, 0, 3}, {4, 1, 6}, {7, 1, 2}, {3, 2, 8}, {6, 3, 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + "/" + std::to_string(k.rot) + " at " + std::to_string(k.col));
    place(k.kind, k.rot, 15, k.col);
    frames(1);
    ASSERT_TRUE(visible());
    std::set<Cell> ghost = ghostCells();
    EXPECT_EQ(ghost.size(), 4u);
    EXPECT_EQ(gm->ghostPiece->GetChild(0)->GetComponent<eng::UISprite>()->spriteName,
              "ghost_" + std::to_string(k.kind));
    // Dropped for real, the piece locks on exactly those cells.
    std::set<Cell> before = filledCells();
    while (!gm->isPark) gm->downMoveBlock();
    frames(1);
    EXPECT_FALSE(visible()) << "hidden while the piece locks";
    until([&] { return !gm->isPark; });
    std::set<Cell> landed;
    for (const Cell& c : filledCells())
      if (!before.count(c)) landed.insert(c);
    EXPECT_EQ(landed, ghost);
    for (const Cell& c : landed) gm->clearCell(c.first, c.second);
    holdGravity();
  }
  // A move sideways takes the ghost along at once.
  clearWell();
  place(1, 0, 15, 3);
  frames(1);
  std::set<Cell> at3 = ghostCells();
  w->input.keyEvent(eng::Key::Right, true);  // toward +x: one column right
  frames(1);
  w->input.keyEvent(eng::Key::Right, false);
  EXPECT_EQ(originCell(), (Cell{15, 4}));
  std::set<Cell> moved;
  for (auto [r, c] : at3) moved.insert({r, c + 1});
  EXPECT_EQ(ghostCells(), moved);
}

}  // namespace
