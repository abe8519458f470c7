// The AI player on the classic controller: its model of the moves agrees with the game's, and
// playing only through the keys it keeps a game going, clearing rows, with every lock landing
// where the model said.
#include <gtest/gtest.h>

#include "bots/battle/battle_bot.h"
#include "bots/core_view.h"
#include "bots/player.h"
#include "support/classic_game.h"

namespace {

using bots::Board;
using bots::Piece;

struct BotClassic : classic::Game {
  Board modelBoard() {
    Board b;
    bots::CoreView<GameManager>(*gm, bots::Rules::Classic).readBoard(b);
    return b;
  }
  Piece gamePiece() { return bots::CoreView<GameManager>(*gm, bots::Rules::Classic).piece(); }
};

TEST_F(BotClassic, ShapesAreTheGamesShapes) {
  for (int kind = 1; kind <= 7; ++kind)
    for (int rot = 0; rot < 4; ++rot) {
      piece().makeMoveBlock(kind, rot);
      const bots::Shape& s = bots::shapeOf(kind, rot);
      ASSERT_EQ(s.rows, gridRows(piece().blockGrid)) << kind << "/" << rot;
      ASSERT_EQ(s.cols, gridCols(piece().blockGrid)) << kind << "/" << rot;
      EXPECT_EQ(s.dx, piece().dx());
      EXPECT_EQ(s.dy, piece().dy());
      int n = 0;
      for (auto [i, j] : s.cells) n += piece().blockGrid[i][j] == 1;
      EXPECT_EQ(n, 4) << kind << "/" << rot;
    }
}

// On wells with ragged stacks, every state the model allows or refuses (sideways steps, the turn
// with its shifts, one row down) is what the game's own handlers do.
TEST_F(BotClassic, MovesAgreeWithTheGame) {
  holdGravity();
  uint32_t seed = 12345;
  auto rnd = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  int checked = 0;
  for (int round = 0; round < 60; ++round) {
    clearWell();
    for (int c = 0; c < 11; ++c) {
      int hgt = rnd(9);
      for (int r = 0; r < hgt; ++r)
        if (rnd(5) != 0) fill(r, c);
    }
    Board b = modelBoard();
    for (int k = 0; k < 40; ++k) {
      Piece p{1 + rnd(7), rnd(4), 2 + rnd(16), rnd(11)};
      if (!bots::fits(b, p)) continue;
      ++checked;
      auto reset = [&] {
        place(p.kind, p.rot, p.row, p.col);
        gm->pressNum = 0;
        gm->padPressTime = 0;
      };
      for (int dir : {-1, +1}) {
        reset();
        gm->shiftBlock(dir);
        auto m = bots::shift(b, p, dir);
        EXPECT_EQ(gamePiece(), m ? *m : p) << b.text() << "shift " << dir << " of " << p.kind << "/" << p.rot;
      }
      reset();
      gm->rotateBlock();
      auto t = bots::turn(b, p);
      EXPECT_EQ(gamePiece(), t ? *t : p)
          << b.text() << "turn of " << p.kind << "/" << p.rot << " at " << p.row << "," << p.col;
      reset();
      auto f = bots::fall(b, p);
      EXPECT_EQ(
          gm->enableMove(gm->origin() - eng::Vec3{0, 42, 0}) && p.row - bots::shapeOf(p.kind, p.rot).dy > 0,
          f.has_value());
    }
  }
  EXPECT_GT(checked, 1000);
}

// A game played by the bot through the keys alone: it survives and clears rows, each piece locks
// where the bot aimed it, and the well after each lock is the one the model predicted.
TEST_F(BotClassic, PlaysAGameThroughTheKeys) {
  bots::CoreView<GameManager> view(*gm, bots::Rules::Classic);
  bots::Player bot;
  int locks = 0, onTarget = 0, predictedRight = 0;
  Board predicted;
  bool pending = false;
  while (locks < 150 && !gm->gameEnd) {
    bool ready = view.ready();
    if (ready && pending) {
      predictedRight += modelBoard().text() == predicted.text();
      pending = false;
    }
    Piece before = ready ? view.piece() : Piece{};
    Board board = modelBoard();
    bot.frame(view, w->input);
    w->step();
    if (ready && gm->isPark) {
      ++locks;
      onTarget += before == bot.target();
      predicted = board;
      bots::lock(predicted, before, bots::Rules::Classic);
      pending = true;
    }
  }
  EXPECT_FALSE(gm->gameEnd);
  EXPECT_EQ(locks, 150);
  EXPECT_GT(gm->lines, 40);
  EXPECT_EQ(onTarget, locks);
  EXPECT_GE(predictedRight, locks - 1);
}

// Strengths 3 to 5 plan their attacks differently: 3 takes clears as they come, 4 builds for
// triples, 5 for quadruples (the passes that send the most bombs).
TEST_F(BotClassic, StrongerStrengthsBuildForBiggerPasses) {
  struct Passes {
    int twos = 0, threes = 0, fours = 0;
  };
  auto play = [&](int strength) {
    TearDown();
    SetUp();
    bots::CoreView<GameManager> view(*gm, bots::Rules::Classic);
    bots::Player bot(bots::battleStrength(strength), {}, 1);
    for (int frame = 0; frame < 60 * 150 && !gm->gameEnd; ++frame) {
      bot.frame(view, w->input);
      w->step();
    }
    return Passes{gm->line_2_count, gm->line_3_count, gm->line_4_count};
  };
  Passes p3 = play(3), p4 = play(4), p5 = play(5);
  EXPECT_GT(p4.threes, p3.threes);
  EXPECT_GT(p5.fours, p4.fours);
  EXPECT_GT(p5.fours, p3.fours);
}

// Strength 1's mistakes (misdrops, late reactions) come from the bot's own seed: the same seed plays
// the same game to the cell, another seed makes other mistakes.
TEST_F(BotClassic, AStrengthsMistakesComeFromItsSeed) {
  struct Run {
    std::vector<std::string> wells;
    int misdrops = 0, late = 0;
  };
  auto play = [&](uint64_t seed) {
    TearDown();
    SetUp();
    bots::CoreView<GameManager> view(*gm, bots::Rules::Classic);
    bots::Player bot(bots::battleStrength(1), {}, seed);
    Run r;
    for (int frame = 0; frame < 60 * 120 && !gm->gameEnd; ++frame) {
      bool ready = view.ready();
      bot.frame(view, w->input);
      w->step();
      if (ready && gm->isPark) r.wells.push_back(modelBoard().text());
    }
    r.misdrops = bot.misdrops();
    r.late = bot.lateReactions();
    return r;
  };
  Run a = play(5), again = play(5), other = play(6);
  ASSERT_GT(a.wells.size(), 20u);
  EXPECT_GT(a.misdrops, 0);
  EXPECT_GT(a.late, 0);
  EXPECT_EQ(again.wells, a.wells);
  EXPECT_EQ(again.misdrops, a.misdrops);
  EXPECT_NE(other.wells, a.wells);
}

}  // namespace
