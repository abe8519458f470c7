// A short sample of the arcade run (tools/arcaderun plays the long one): the AI player, through the
// game's keys, plays the packaged stages from stage 1 and gets through the first ones.
#include <gtest/gtest.h>

#include "bots/core_view.h"
#include "bots/player.h"
#include "modes/arcade/acade_manager.h"
#include "modes/level/levels.h"
#include "tests/support/fresh_world.h"

namespace {

TEST(ArcadePack, TheBotPlaysThroughTheFirstPackagedStages) {
  platform::WorldOptions o;
  o.seed = 2;
  o.recordEvents = true;  // the scripted services: no advert stands between stages
  auto w = support::freshWorld(o);
  ASSERT_TRUE(w->loadSceneNow("Arcade2"));
  w->step();
  auto* am = w->Find("AcadeManager")->GetComponent<AcadeManager>();
  ASSERT_TRUE(am->isStart) << "stage 1 is packaged and reads";
  bots::CoreView<PlayCore> view(*am, bots::Rules::Arcade);
  bots::Player bot;
  // Five minutes of play at most.
  for (int f = 0; f < 5 * 3600 && am->stageNum < 6; ++f) {
    if (am->isCheckNext) am->clearClick();
    ASSERT_FALSE(am->gameEnd && am->pause) << "lost at stage " << am->stageNum;
    if (am->isContinued) am->continueClose();
    bot.frame(view, w->input);
    w->step();
  }
  EXPECT_GE(am->stageNum, 6);
  w.reset();
  eng::setWorld(nullptr);
}

}  // namespace
