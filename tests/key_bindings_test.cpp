// The desktop's keys for the game's keys: defaults (the hold key on C and both Shifts), the settings
// file's "keys" object replacing an action's keys, wrong entries refused with the default kept, the
// gamepad's shoulders holding, and the legend's labels.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "platform/input_router.h"
#include "platform/key_bindings.h"

#ifdef QUARROW_HAS_SDL
#include "platform/sdl/sdl_input.h"
#endif

namespace {

using eng::Key;
using nlohmann::json;

// Returns a reference into the vector passed in, so a caller may use it on a temporary only within
// the same full expression. An unknown name throws, which fails the test instead of comparing an
// empty action.
const platform::KeyAction& action(const std::vector<platform::KeyAction>& all, const std::string& name) {
  for (auto& a : all)
    if (a.name == name) return a;
  throw std::runtime_error("no action " + name);
}

TEST(KeyBindings, SettingsReplaceAnActionsKeysAndBadEntriesKeepTheDefault) {
  // Each entry tries one form of value: a list, a bare string, an empty list, a number in the list
  // and a blank name beside a good one.
  const json settings = json::parse(R"({"keys": {
      "left": ["Left", "J"], "turn": "X", "hold": [],
      "right": [3], "down": ["Down", ""], "jump": ["Space"], "up": "%s"}})");
  auto all = platform::keyActionsFrom(settings);
  EXPECT_EQ(action(all, "left").keys, (std::vector<std::string>{"Left", "J"}));
  EXPECT_EQ(action(all, "turn").keys, (std::vector<std::string>{"X"}));
  // An empty list does not unbind the action; hold keeps its three default keys.
  EXPECT_EQ(action(all, "hold").keys, (std::vector<std::string>{"C", "Left Shift", "Right Shift"}));
  EXPECT_EQ(action(all, "right").keys, (std::vector<std::string>{"Right"}));
  EXPECT_EQ(action(all, "down").keys, (std::vector<std::string>{"Down"}));
  // The settings do not mention this action, so it stays at its default beside the replaced ones.
  EXPECT_EQ(action(all, "fullscreen").keys, (std::vector<std::string>{"F11"}));
  // Settings that are null, a "keys" value that is no object and a root that is an array all end
  // in the defaults, without an exception.
  for (const json& bad : {json(nullptr), json::parse(R"({"keys": 5})"), json::parse("[1]")})
    EXPECT_EQ(action(platform::keyActionsFrom(bad), "hold").keys,
              action(platform::defaultKeyActions(), "hold").keys);
}

TEST(KeyBindings, LabelsReadAsAPlayerExpects) {
  // The two Shifts merge into one word, so three keys give two labels.
  EXPECT_EQ(platform::keyLabel({"C", "Left Shift", "Right Shift"}), "C / Shift");
  EXPECT_EQ(platform::keyLabel({"Left"}), "\u2190");
  // "AC Back" adds nothing to the label, and Escape is shortened.
  EXPECT_EQ(platform::keyLabel({"Escape", "AC Back"}), "Esc");
}

#ifdef QUARROW_HAS_SDL
struct SdlKeys : ::testing::Test {
  eng::Input in;
  // The router is built on the input object, so that member has to stay declared before it.
  platform::InputRouter router{in};
  platform::ScreenMap map;
  void press(platform::SdlInput& s, SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    s.handle(e, map, 540, 960);
  }
  void button(platform::SdlInput& s, Uint8 b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // Press and release carry the same controller id, so the release lets go of what that press
    // held.
    e.cbutton.which = 3;
    e.cbutton.button = b;
    s.handle(e, map, 540, 960);
  }
};

TEST_F(SdlKeys, DesktopKeysPressTheGamesKeys) {
  const json settings = json::parse(R"({"keys": {"left": ["Left", "J"], "turn": ["Nonsense"]}})");
  platform::SdlInput s(router, platform::keyActionsFrom(settings), in);
  struct Case {
    SDL_Keycode sdl;
    Key key;
  } cases[] = {{SDLK_c, Key::Hold},       {SDLK_LSHIFT, Key::Hold}, {SDLK_RSHIFT, Key::Hold},
               {SDLK_j, Key::Left},       {SDLK_LEFT, Key::Left},   {SDLK_SPACE, Key::Space},
               {SDLK_ESCAPE, Key::Escape}};
  // Each key is released before the next case. Three of them share Key::Hold, and GetKeyDown
  // reports only the change from up to down, so a key left held would hide the next press.
  for (const Case& c : cases) {
    press(s, c.sdl, true);
    in.snapshot();
    EXPECT_TRUE(in.GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
    press(s, c.sdl, false);
    in.snapshot();
  }
  // A key name no keyboard has leaves the action on its default key; the legend says so.
  EXPECT_EQ(in.keyLabel(Key::Space), "Space");
  // Both keys from the settings appear, in the order they were listed.
  EXPECT_EQ(in.keyLabel(Key::Left), "\u2190 / J");
  EXPECT_TRUE(s.isFullscreenKey(SDLK_F11));
  // Either shoulder of a gamepad holds.
  for (Uint8 b : {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) {
    button(s, b, true);
    in.snapshot();
    EXPECT_TRUE(in.GetKeyDown(Key::Hold));
    button(s, b, false);
    in.snapshot();
    EXPECT_FALSE(in.GetKey(Key::Hold));
  }
}
#endif

}  // namespace
