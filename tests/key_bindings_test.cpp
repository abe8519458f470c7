// The desktop's keys for the game's keys: defaults (the hold key on C and both Shifts), the settings
// file's "keys" object replacing an action's keys, wrong entries refused with the default kept, the
// gamepad's shoulders holding, and the legend's labels.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/pref_store.h"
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

// The keys the player binds in the settings: kept as the actions that differ from the settings
// file's, read back over them at the next start; a damaged preference leaves the file's keys.
TEST(KeyBindings, ThePlayersKeysGoOverTheSettingsFilesAndOnlyTheDifferenceIsKept) {
  const auto base = platform::keyActionsFrom(json::parse(R"({"keys": {"hold": "X"}})"));
  eng::PrefStore prefs;
  auto mine = base;
  for (auto& a : mine)
    if (a.name == "left") a.keys = {"J"};
  eng::keepPlayerKeys(prefs, mine, base);
  EXPECT_EQ(json::parse(prefs.GetString("keys")), json::parse(R"({"left": ["J"]})"));
  auto back = eng::withPlayerKeys(prefs, base);
  EXPECT_EQ(action(back, "left").keys, (std::vector<std::string>{"J"}));
  EXPECT_EQ(action(back, "hold").keys, (std::vector<std::string>{"X"})) << "the file's keys stay under";
  eng::keepPlayerKeys(prefs, base, base);
  EXPECT_FALSE(prefs.HasKey("keys")) << "nothing of the player's when every key is the file's";
  for (const char* damaged : {"not json", "[1, 2]", R"({"left": 7})", R"({"left": ["J"], "jump": "K"})"}) {
    SCOPED_TRACE(damaged);
    prefs.SetString("keys", damaged);
    auto got = eng::withPlayerKeys(prefs, base);
    EXPECT_EQ(action(got, "hold").keys, (std::vector<std::string>{"X"}));
    EXPECT_EQ(
        action(got, "left").keys,
        (std::vector<std::string>{std::string(damaged).find("jump") != std::string::npos ? "J" : "Left"}));
  }
}

TEST(KeyBindings, LabelsReadAsAPlayerExpects) {
  EXPECT_EQ(platform::keyLabel({"C", "Left Shift", "Right Shift"}), "C / Shift");
  EXPECT_EQ(platform::keyLabel({"Left"}), "\u2190");
  EXPECT_EQ(platform::keyLabel({"Escape", "AC Back"}), "Esc");
  // A key as the desktop names it, whatever case the settings wrote it in.
  EXPECT_EQ(platform::keyLabel({"j", "left ctrl"}), "J / Ctrl");
}

#ifdef QUARROW_HAS_SDL
struct SdlKeys : ::testing::Test {
  eng::Input in;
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
  for (const Case& c : cases) {
    press(s, c.sdl, true);
    in.snapshot();
    EXPECT_TRUE(in.GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
    press(s, c.sdl, false);
    in.snapshot();
  }
  // A key name no keyboard has leaves the action on its default key; the legend says so.
  EXPECT_EQ(in.keyLabel(Key::Space), "Space");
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
// The player's keys bound again while the window runs: the new key presses the action, the old one
// nothing, and the legend follows.
TEST_F(SdlKeys, KeysBoundAgainTakeTheirPlaceAtOnce) {
  const auto base = platform::defaultKeyActions();
  platform::SdlInput s(router, base, in);
  auto mine = base;
  for (auto& a : mine)
    if (a.name == "left") a.keys = {"J"};
  in.setBindings(mine, base);
  s.bind(in.bindings(), in);
  press(s, SDLK_j, true);
  in.snapshot();
  EXPECT_TRUE(in.GetKeyDown(Key::Left));
  EXPECT_EQ(in.keyNamePressed(), "J") << "the settings see the desktop's name of every key pressed";
  press(s, SDLK_j, false);
  press(s, SDLK_LEFT, true);
  in.snapshot();
  EXPECT_FALSE(in.GetKey(Key::Left));
  EXPECT_EQ(in.keyNamePressed(), "Left");
  press(s, SDLK_LEFT, false);
  in.snapshot();
  EXPECT_EQ(in.keyNamePressed(), "") << "a name is one frame's";
  EXPECT_EQ(in.keyLabel(Key::Left), "J");
}
#endif

}  // namespace
