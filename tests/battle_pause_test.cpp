// The battle's pause: play halts on this side (no fall, no keys, no new piece) while the rival plays
// on, and its bombs still push their rows in; the panel leaves the wells in view and says so.
#include <gtest/gtest.h>

#include "effects/effect_script1.h"
#include "support/battle_game.h"

namespace battle {
namespace {

struct Pause : Game {
  void tap(eng::Key k) {
    w->input.keyEvent(k, true);
    frames(1);
    w->input.keyEvent(k, false);
    frames(1);
  }
  struct Side {
    eng::Vec3 origin;
    int piece, next;
    IntGrid grid;
    bool operator==(const Side&) const = default;
  };
  Side side() const { return {bm->origin(), bm->moveBlock->blockNum, bm->nextBlock->blockNum, bm->grid}; }
  float coverAlpha() { return find("UI Root/pausePanel/blind")->GetComponent<eng::UISprite>()->alpha(); }
};

TEST_F(Pause, NothingMovesOnThisSideForTenSecondsThoughTheRivalsBombsLand) {
  startRound();
  frames(F(1));
  fillRow(0, {4});
  tap(eng::Key::Escape);
  ASSERT_TRUE(bm->pause);
  const Side paused = side();
  for (eng::Key k : {eng::Key::Left, eng::Key::Right, eng::Key::Down, eng::Key::Up, eng::Key::Hold}) tap(k);
  w->input.keyEvent(eng::Key::Down, true);  // a key held down through the pause
  frames(F(10));
  w->input.keyEvent(eng::Key::Down, false);
  frames(1);
  EXPECT_EQ(side(), paused) << "the piece, the next piece and the well stay as they were";
  // The rival's bomb still comes in, under the pause: the stack (and the piece with it) rise a row.
  receive("BOOM$1");
  support::until(
      *w, [&] { return w->FindObjectsOfType<EffectScript1>().empty(); }, 600);
  EXPECT_EQ(rowCount(bm->grid, 1), 10) << "the row that was at the bottom is one up";
  EXPECT_EQ(rowCount(bm->grid, 0), 9);
  EXPECT_TRUE(bm->pause);
  Side lifted = side();
  frames(F(5));
  EXPECT_EQ(side(), lifted) << "lifted, the piece does not fall again while paused";
  tap(eng::Key::Escape);
  EXPECT_FALSE(bm->pause);
  until([&] { return bm->origin().y < lifted.origin.y; }, F(1));
}

TEST_F(Pause, ThePanelLeavesTheWellsInViewAndSaysTheRoundGoesOn) {
  startRound();
  const float cover = coverAlpha();
  bm->pauseGame();
  EXPECT_EQ(xOf("UI Root/pausePanel"), 0);
  EXPECT_TRUE(shown("UI Root/pausePanel/goesOnTxt"));
  EXPECT_FALSE(shown("UI Root/pausePanel/panel")) << "no opaque panel over the wells";
  EXPECT_LT(coverAlpha(), 0.3f);
  bm->resumeGame();
  // The round's end has the cover and the card's panel as the scene made them, and no such line.
  receive("END$lose");
  EXPECT_TRUE(shown("UI Root/pausePanel/panel"));
  EXPECT_FALSE(shown("UI Root/pausePanel/goesOnTxt"));
  EXPECT_EQ(coverAlpha(), cover);
}

}  // namespace
}  // namespace battle
