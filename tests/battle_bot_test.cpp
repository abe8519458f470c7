// The battle bot at the controls of the real scene against the scripted room: it starts matching from
// the menu, plays its round through the keys (every piece reported), asks for another round after
// the result, and goes back to the menu once the opponent has gone.
#include <gtest/gtest.h>

#include "bots/battle/battle_bot.h"
#include "modes/battle/match_message.h"
#include "support/battle_game.h"

namespace battle {
namespace {

struct BotGame : Game {
  std::unique_ptr<bots::BattleBot> bot;
  void beforeScene() override {}
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      bot->frame();
      w->step();
    }
  }
  template <class F>
  int runUntil(F cond, int max) {
    for (int i = 0; i <= max; ++i) {
      if (cond()) return i;
      bot->frame();
      w->step();
    }
    return -1;
  }
  // The bot with these options matched from the menu and in its first round against Bob.
  void startFirstRound(bots::BattleBotOptions o) {
    bot = std::make_unique<bots::BattleBot>(*w, o);
    ASSERT_GE(runUntil([&] { return room().matching; }, F(2)), 0);
    ASSERT_EQ(room().answerConnected(true), "");
    run(F(1));
    receive("USER$" + kBob);
    ASSERT_GE(runUntil([&] { return bm->isStart; }, F(4)), 0);
  }
};

TEST_F(BotGame, PlaysARoundAsksForAnotherAndLeavesWhenTheOpponentHasGone) {
  bots::BattleBotOptions o;
  o.strength = 5;
  ASSERT_NO_FATAL_FAILURE(startFirstRound(o));
  sent();
  // Two minutes of play: pieces locked where the bot meant, each reported and never a top-out.
  bm->keepWells = true;
  run(F(120));
  int reports = 0;
  for (const std::string& t : sent()) {
    if (t.rfind("PARK$", 0) != 0) continue;
    ++reports;
    EXPECT_TRUE(match::readSquares(*match::payloadOf(t), 19, 11)) << t;
  }
  EXPECT_GT(reports, 60);
  EXPECT_FALSE(bm->gameEnd);
  // The opponent tops out: the bot wins, and asks for another round after a moment.
  receive("END$lose");
  ASSERT_GE(runUntil([&] { return bm->isRequestReplay; }, F(3)), F(1));
  ASSERT_EQ(bot->rounds().size(), 1u);
  EXPECT_TRUE(bot->rounds()[0].won);
  EXPECT_EQ(bot->rounds()[0].pointCount, 3);
  // No answer comes: the opponent has gone; the bot goes back to the menu and matches again.
  ASSERT_EQ(room().answerParticipantLeft("Bob"), "");
  ASSERT_GE(runUntil([&] { return !bm->isStart; }, F(3)), 0);
  EXPECT_GE(runUntil([&] { return room().matching; }, F(3)), 0);
  auto finished = bot->takeFinished();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].sent.size(), static_cast<size_t>(reports));
}

// The bot gives up on an opponent who does not answer its rematch after giveUpAfter seconds; an
// answer that comes just before then agrees the rematch, and the bot stays for it.
TEST_F(BotGame, ARematchAnsweredJustBeforeTheBotGivesUpIsPlayed) {
  bots::BattleBotOptions o;
  o.giveUpAfter = 10;
  ASSERT_NO_FATAL_FAILURE(startFirstRound(o));
  run(F(2));
  receive("END$lose");
  int asked = runUntil([&] { return bm->isRequestReplay; }, F(3));
  ASSERT_GE(asked, 0);
  run(F(9.5) - asked);
  receive("REPLAY$" + kBob);
  ASSERT_GE(runUntil([&] { return !bm->gameEnd; }, F(4)), 0) << "the agreed rematch starts";
  run(F(1));
  EXPECT_TRUE(bm->isStart);
  EXPECT_FALSE(bm->gameEnd);
  EXPECT_EQ(bot->rounds().size(), 2u);
}

}  // namespace
}  // namespace battle
