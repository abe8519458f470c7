// The desktop's devices as the game's input: shared keys, the stick's hysteresis, touches numbered
// as the game expects, and window points to the letterboxed screen.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "platform/input_router.h"

namespace {

using eng::Key;

struct InputRouterTest : ::testing::Test {
  eng::Input in;
  platform::InputRouter r{in};
  void frame() { in.snapshot(); }
};

TEST_F(InputRouterTest, AKeyStaysDownWhileAnyDeviceHoldsIt) {
  r.key(0, Key::Left, true);  // keyboard
  r.key(7, Key::Left, true);  // a d-pad
  frame();
  EXPECT_TRUE(in.GetKeyDown(Key::Left));
  r.key(0, Key::Left, false);
  frame();
  EXPECT_TRUE(in.GetKey(Key::Left)) << "the d-pad still holds it";
  EXPECT_FALSE(in.GetKeyUp(Key::Left));
  r.key(7, Key::Left, false);
  frame();
  EXPECT_TRUE(in.GetKeyUp(Key::Left));
  r.key(7, Key::Left, false);  // a second release of nothing changes nothing
  frame();
  EXPECT_FALSE(in.GetKeyUp(Key::Left));
}

TEST_F(InputRouterTest, StickHoldsArrowsPastHalfAndLetsGoUnderThreeTenths) {
  struct Step {
    float x, y;
    bool left, right, up, down;
  };
  const Step steps[] = {
      {-0.4f, 0, false, false, false, false},  // not far enough
      {-0.6f, 0, true, false, false, false},   //
      {-0.4f, 0, true, false, false, false},   // still held: inside the hysteresis
      {-0.2f, 0, false, false, false, false},  // let go
      {0.9f, 0.7f, false, true, false, true},  // diagonal: both
      {-0.9f, -0.8f, true, false, true, false}, {0, 0, false, false, false, false},
  };
  for (const Step& s : steps) {
    r.stick(3, s.x, s.y);
    frame();
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
    EXPECT_EQ(in.GetKey(Key::Left), s.left);
    EXPECT_EQ(in.GetKey(Key::Right), s.right);
    EXPECT_EQ(in.GetKey(Key::Up), s.up);
    EXPECT_EQ(in.GetKey(Key::Down), s.down);
  }
}

TEST_F(InputRouterTest, MouseIsTouchZeroAndFingersTakeTheLowestFreeNumber) {
  r.pointerDown(platform::InputRouter::kMouse, {10, 10});
  r.pointerDown(1001, {20, 20});
  r.pointerDown(1002, {30, 30});
  frame();
  ASSERT_EQ(in.touchCount(), 3);
  EXPECT_TRUE(in.touchById(0) && in.touchById(1) && in.touchById(2));
  r.pointerUp(1001, {20, 20});
  frame();
  frame();
  r.pointerDown(1003, {40, 40});
  frame();
  ASSERT_NE(in.touchById(1), nullptr) << "the freed number is taken again";
  EXPECT_EQ(in.touchById(1)->position.x, 40);
  r.pointerMove(5555, {1, 1});  // a finger never seen down is ignored
  r.releaseAll();
  frame();
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputRouterTest, ReleaseAllLetsGoOfEveryKey) {
  r.key(0, Key::Space, true);
  r.stick(2, 1, 0);
  frame();
  r.releaseAll();
  frame();
  EXPECT_FALSE(in.GetKey(Key::Space));
  EXPECT_FALSE(in.GetKey(Key::Right));
  r.stick(2, 1, 0);  // the stick, still pushed, holds the arrow again
  frame();
  EXPECT_TRUE(in.GetKey(Key::Right));
}

TEST(ScreenMap, WindowPointsBecomeViewportPixelsFromTheBottomLeft) {
  // A 2x display: the window is 400 points wide, 800 pixels; the viewport has bars of 100 px left
  // and right.
  platform::ScreenMap m{2, 100, 0, 600, 1000};
  eng::Vec2 p = m.toGame(50, 0);  // the viewport's top-left corner
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 1000);
  p = m.toGame(200, 250);
  EXPECT_FLOAT_EQ(p.x, 300);
  EXPECT_FLOAT_EQ(p.y, 500);
}

}  // namespace
