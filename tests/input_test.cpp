// Keys as the game reads them each frame: every press and release is seen, in order, one change a
// frame, however the events bunch up between frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"

namespace {

using eng::Key;

// One frame of a key: "D" went down, "U" went up, "H" held, "-" up.
std::string stateOf(const eng::Input& in, Key k) {
  if (in.GetKeyDown(k)) return in.GetKey(k) && !in.GetKeyUp(k) ? "D" : "D?";
  if (in.GetKeyUp(k)) return !in.GetKey(k) ? "U" : "U?";
  return in.GetKey(k) ? "H" : "-";
}

TEST(InputKeys, EveryPressAndReleaseIsSeenInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> frames;  // the events before each frame: 'd' press, 'u' release
    std::string seen;                 // the key's state in each frame
  } cases[] = {
      {"a tap within one frame", {"du", "", ""}, "DU-"},
      {"press and release in two frames", {"d", "u", ""}, "DU-"},
      // The fault that slid pieces to the wall: held, then let go, pressed and let go between frames.
      {"release, press, release within one frame", {"d", "udu", "", "", ""}, "DUDU-"},
      {"held, a bounce between frames", {"d", "ud", "", ""}, "DUDH"},
      {"a stall: five changes before one frame", {"duduu", "", "", "", "", ""}, "DUDU--"},
      {"a stall that ends held", {"dudud", "", "", "", "", "", ""}, "DUDUDHH"},
      {"events that change nothing", {"dd", "", "uu", ""}, "DHU-"},
      {"a release of a key never pressed", {"u", "du", ""}, "-DU"},
  };
  for (const Case& c : cases) {
    eng::Input in;
    std::string seen;
    for (const std::string& f : c.frames) {
      for (char e : f) in.keyEvent(Key::Right, e == 'd');
      in.snapshot();
      seen += stateOf(in, Key::Right);
    }
    EXPECT_EQ(seen, c.seen) << c.what;
  }
}

TEST(InputKeys, KeysWaitOnlyForThemselves) {
  eng::Input in;
  // Left bounces; Space goes down after it in the same frame and acts at once.
  in.keyEvent(Key::Left, true);
  in.keyEvent(Key::Left, false);
  in.keyEvent(Key::Space, true);
  in.snapshot();
  EXPECT_EQ(stateOf(in, Key::Left) + stateOf(in, Key::Space), "DD");
  in.snapshot();
  EXPECT_EQ(stateOf(in, Key::Left) + stateOf(in, Key::Space), "UH");
}

}  // namespace
