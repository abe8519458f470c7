// Watching a replay: the speeds step as many frames a window frame as they say, a pause steps none
// and a frame step one; a seek back plays the game again from its start to the same state; the strip
// says where the replay is and shows the recorded keys while they are held.
#include <gtest/gtest.h>

#include "replay/final_state.h"
#include "replay/viewer.h"
#include "services/screens/service_overlay.h"
#include "tests/support/replay_games.h"

namespace {

struct ViewerTest : ::testing::Test {
  std::unique_ptr<eng::World> world;
  std::unique_ptr<replay::Viewer> viewer;
  eng::Input keys;

  void SetUp() override {
    replaytest::Recorded rec = replaytest::playRecorded(0, 99, 60 * 40);
    ASSERT_TRUE(rec.replay);
    setServiceBackendsFactory(replay::playbackServices(*rec.replay));
    viewer = std::make_unique<replay::Viewer>(*rec.replay, world, [] {
      platform::WorldOptions o;
      auto w = support::freshWorld(o);
      Levels::resetForNewWorld();
      return w;
    });
    ASSERT_TRUE(viewer->ok()) << viewer->why();
  }
  void TearDown() override {
    viewer.reset();
    world.reset();
    eng::setWorld(nullptr);
    setServiceBackendsFactory(nullptr);
  }
  void press(eng::Key k) {
    keys.keyEvent(k, true);
    keys.snapshot();
    viewer->tick(keys);
    keys.keyEvent(k, false);
    keys.snapshot();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) viewer->tick(keys);
  }
};

TEST_F(ViewerTest, SpeedsPauseAndFrameSteps) {
  ticks(10);
  EXPECT_EQ(viewer->frame(), 10u);
  press(eng::Key::Up);  // 2x, this tick too
  press(eng::Key::Up);  // 4x
  EXPECT_EQ(viewer->frame(), 16u);
  ticks(5);
  EXPECT_EQ(viewer->frame(), 36u);
  for (int i = 0; i < 4; ++i) press(eng::Key::Down);  // down to 0.5x
  EXPECT_EQ(viewer->speed(), 0.5f);
  uint32_t at = viewer->frame();
  ticks(10);
  EXPECT_EQ(viewer->frame(), at + 5);
  press(eng::Key::Space);
  at = viewer->frame();
  ticks(30);
  EXPECT_EQ(viewer->frame(), at);
  EXPECT_NE(viewer->status().find("PAUSED"), std::string::npos);
  press(eng::Key::Right);
  EXPECT_EQ(viewer->frame(), at + 1);
  EXPECT_NE(viewer->status().find("REPLAY  CLASSIC"), std::string::npos);
}

TEST_F(ViewerTest, ASeekBackPlaysAgainToTheSameState) {
  viewer->seek(900);
  ASSERT_EQ(viewer->frame(), 900u);
  nlohmann::json straight = replay::playState(*world, "classic");
  viewer->seek(1200);
  viewer->seek(300);
  EXPECT_EQ(viewer->frame(), 300u);
  viewer->seek(900);
  EXPECT_EQ(replay::playState(*world, "classic").dump(), straight.dump());
  EXPECT_NE(viewer->status().find("0:15 / "), std::string::npos) << viewer->status();
  // The recorded keys show while held: somewhere in these frames the player holds one.
  bool shown = false;
  for (int i = 0; i < 600 && !shown; ++i) {
    viewer->stepFrame();
    shown = !viewer->keysShown().empty();
  }
  EXPECT_TRUE(shown);
}

// A full-screen screen of the replay's own (the rewarded video, the store's question) keeps itself on
// top of the scenes; the strips still go in front of it.
TEST_F(ViewerTest, TheStripsStayInFrontOfAScreenTheReplayOpens) {
  ticks(2);
  ASSERT_TRUE(world);
  eng::setWorld(world.get());
  ASSERT_NE(openServiceScreen("Panel_RewardAd", "Panel_RewardAd", true), nullptr);
  ticks(3);
  ASSERT_FALSE(world->roots().empty());
  EXPECT_EQ(world->roots().back()->name, "ReplayHud");
  EXPECT_NE(world->findPath("Panel_RewardAd"), nullptr);
}

}  // namespace
