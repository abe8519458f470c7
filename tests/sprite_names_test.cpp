// Every sprite name that the scenes and the code can set is one the art catalog can draw: the names
// written in the scene files, the whole names written in code, and every name the scenes actually
// show while they are played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "art/sprite_catalog.h"
#include "engine/ui/widget.h"
#include "platform/game_world.h"
#include "state/vars.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

void collectSceneNames(const json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (auto& [k, v] : j.items()) {
      if (k == "spriteName" && v.is_string() && !v.get<std::string>().empty())
        out.insert(v.get<std::string>());
      collectSceneNames(v, out);
    }
  } else if (j.is_array()) {
    for (auto& e : j) collectSceneNames(e, out);
  }
}

TEST(SpriteNames, EverySceneFileNameIsDrawn) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(platform::dataRoot() + "/scenes")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    json j = json::parse(in, nullptr, false, true);
    ASSERT_FALSE(j.is_discarded()) << e.path();
    collectSceneNames(j, names);
  }
  EXPECT_GT(names.size(), 10u);
  for (auto& n : names) EXPECT_TRUE(art::hasSprite(n)) << n;
}

TEST(SpriteNames, EveryWholeNameInCodeIsDrawn) {
  // Whole names only: a literal ending in "_" or a digit-less stem is completed at run time and is
  // covered by the play test below.
  std::regex assign(R"re((?:spriteName\s*=|setSprite\(|setImg\(|spriteName\s*==)\s*"([A-Za-z0-9_\-]+)")re");
  std::set<std::string> names;
  for (const char* dir : {"core", "modes", "effects", "ui", "services"}) {
    fs::path root = fs::path(platform::dataRoot()) / dir;
    if (!fs::exists(root)) continue;
    for (auto& e : fs::recursive_directory_iterator(root)) {
      if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      for (std::sregex_iterator it(text.begin(), text.end(), assign), end; it != end; ++it) {
        std::string n = (*it)[1];
        // A stem that the code completes (an underscore or a digit follows at run time).
        size_t after = static_cast<size_t>(it->position(0) + it->length(0));
        if (after < text.size() && text.compare(after, 3, " + ") == 0) continue;
        names.insert(n);
      }
    }
  }
  for (auto& n : names) EXPECT_TRUE(art::hasSprite(n)) << n;
}

struct Walk {
  std::set<std::string> missing;
  void visit(const eng::GameObject& o) {
    for (auto& c : o.components())
      if (auto* s = dynamic_cast<const eng::UISprite*>(c.get()))
        if (!s->spriteName.empty() && !art::hasSprite(s->spriteName))
          missing.insert(o.path() + ": " + s->spriteName);
    for (auto& ch : o.children()) visit(*ch);
  }
};

TEST(SpriteNames, EveryNameShownWhilePlayingIsDrawn) {
  platform::WorldOptions opt;
  auto w = platform::makeGameWorld(opt);
  Vars::loadVars();
  const eng::Key keys[] = {eng::Key::Left, eng::Key::Space, eng::Key::Right, eng::Key::Down, eng::Key::Up};
  Walk walk;
  int played = 0;
  for (const std::string& scene : w->buildScenes()) {
    if (!fs::exists(w->scenesDir + "/" + scene + ".json")) continue;
    w->LoadScene(scene);
    ++played;
    for (int f = 0; f < 3000; ++f) {
      // Keys held in turns, the pause and back keys now and then, and a stay with none.
      if (f % 7 == 0) w->input.keyEvent(keys[(f / 7) % 5], true);
      if (f % 7 == 3) w->input.keyEvent(keys[(f / 7) % 5], false);
      if (f % 900 == 450) w->notifyPause(true);
      if (f % 900 == 460) w->notifyPause(false);
      // Taps over the whole screen open and close the panels the scene has.
      if (f % 40 == 20 || f % 40 == 22) {
        int g = f - f % 40;
        float x = static_cast<float>((g * 37) % w->screenWidth),
              y = static_cast<float>((g * 53) % w->screenHeight);
        w->input.touchEvent(0, f % 40 == 20 ? eng::TouchPhase::Began : eng::TouchPhase::Ended, {x, y});
      }
      w->step();
      if (f % 10 == 0)
        for (auto& r : w->roots()) walk.visit(*r);
      if (w->sceneName() != scene) break;  // the scene moved on by itself
    }
  }
  EXPECT_GE(played, 1);
  EXPECT_TRUE(walk.missing.empty()) << [&] {
    std::string s;
    for (auto& m : walk.missing) s += m + "\n";
    return s;
  }();
}

}  // namespace
