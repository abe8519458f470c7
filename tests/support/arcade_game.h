#pragma once
// An arcade run on the real scene Arcade2, in a fresh world with the scripted services and stage texts
// of the test's own (written to a temporary folder and read in place of the packaged ones): helpers to
// lay out the well, lock a piece where the test puts it, step frames and read what the game told the
// outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "modes/level/levels.h"
#include "services/scripted_services.h"
#include "state/vars.h"
#include "tests/support/fresh_world.h"
#include "tests/support/world_events.h"
#include "tests/support/world_test.h"

namespace arcade {

using json = nlohmann::json;
namespace fs = std::filesystem;

// One stage text. `rows` are row lines from row 0 upward, each eleven looks (0 empty).
struct StageSpec {
  double speed = 10;
  int lineUp = 0;
  int makeBlock = 0;
  int goal = 3;
  std::vector<std::vector<int>> rows;
};

inline std::string stageText(const StageSpec& s) {
  std::string t = json{{"startSpeed", s.speed}, {"maxSpeed", 0},      {"increaseSpeed", 0},
                       {"upSpeed", 0},          {"lineUp", s.lineUp}, {"makeBlock", s.makeBlock}}
                      .dump() +
                  "\n" + json{{"mission1", "1_" + std::to_string(s.goal)}, {"mission2", "0_0"}}.dump() + "\n";
  for (int r = 18; r >= 0; --r) {
    for (int c = 0; c < 11; ++c) {
      int look = r < static_cast<int>(s.rows.size()) ? s.rows[r][c] : 0;
      t += std::to_string(look * 10) + ",";
    }
    t += "\n";
  }
  return t;
}

// A row of look 9 with holes at the given columns.
inline std::vector<int> greyRow(std::set<int> holes = {}) {
  std::vector<int> r(11, 9);
  for (int c : holes) r[c] = 0;
  return r;
}

struct Game : support::WorldTest {
  AcadeManager* am = nullptr;
  fs::path dir;
  // The stage texts by number; every text 1..30 not given here is a plain stage of goal 3.
  std::map<int, StageSpec> texts;
  bool devKeys = true;

  virtual void beforeScene() {}

  void SetUp() override {
    platform::WorldOptions o;
    o.recordEvents = true;
    o.devKeys = devKeys;
    w = support::freshWorld(o);
    w->app.localeCountry = [] { return std::string("US"); };
    dir = fs::temp_directory_path() / ("quarrow-arcade-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    for (int n = 1; n <= 30; ++n) {
      if (!texts.count(n)) texts[n] = StageSpec{10.0 + n, 0, 0, 3, {}};
      writeText(n, stageText(texts[n]));
    }
    beforeScene();
    ASSERT_TRUE(w->loadSceneNow("Arcade2"));
    w->step();  // the scene's first frame: Start
    eng::GameObject* controller = w->Find("AcadeManager");
    ASSERT_NE(controller, nullptr);
    am = controller->GetComponent<AcadeManager>();
    ASSERT_NE(am, nullptr);
    // Signed in, so that the arcade board is posted (the saved-game chooser of a first sign-in has
    // been offered before).
    w->prefs->SetInt("loadGame", 1);
    auto* g = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
    ASSERT_NE(g, nullptr);
    g->answerSignIn(true);
    w->step();
    w->takeEvents();
  }
  void TearDown() override {
    WorldTest::TearDown();
    fs::remove_all(dir);
  }

  // Text n reads these bytes from now on.
  void writeText(int n, const std::string& text) {
    fs::path f = dir / (std::to_string(n) + ".txt");
    std::ofstream(f, std::ios::binary) << text;
    w->resourceFiles["map/Arcade/" + std::to_string(n)] = f.string();
  }

  // Frames until the condition holds (at most max); the number run, or -1.
  template <class F>
  int until(F cond, int max = 3000) {
    return support::until(*w, cond, max);
  }

  // --- the well
  void clearWell() {
    for (int r = 0; r < am->h; ++r)
      for (int c = 0; c < am->w; ++c) am->clearCell(r, c);
  }
  void fill(int r, int c, int look = 3) { am->fillCell(r, c, look); }
  void fillRow(int r, std::set<int> holes = {}, int look = 3) {
    for (int c = 0; c < am->w; ++c)
      if (!holes.count(c)) fill(r, c, look);
  }
  int rowCount(int r) const {
    int n = 0;
    for (int c = 0; c < am->w; ++c) n += am->grid[r][c] == 1;
    return n;
  }
  int look(int r, int c) const { return am->blocks[r][c]->blockNum; }
  int greyCells() const {
    int n = 0;
    for (int r = 0; r < am->h; ++r)
      for (int c = 0; c < am->w; ++c) n += am->grid[r][c] == 1 && look(r, c) == 9;
    return n;
  }
  int marksShown() const {
    int n = 0;
    for (auto& m : am->clearImgArr) n += m && m->gameObject->activeSelf();
    return n;
  }

  // --- pieces
  // Makes the falling piece kind/rot with its origin on cell [r, c] and locks it there at once; returns
  // when the routine has ended (the next piece, a stage clear or a game over), or after `max` frames.
  void lockAt(int kind, int rot, int r, int c, int max = 600) {
    am->moveBlock->makeMoveBlock(kind, rot);
    am->setOrigin(am->cellPos(r, c));
    am->startParkBlock();
    until([&] { return !am->isPark || am->gameEnd; }, max);
  }
  // Stops gravity from moving the piece on its own.
  void holdGravity() { am->timer = 1e9f; }

  // The stage clear of a key 1, then the frames until the next stage is under way (its reveal begun).
  void clearStageNow() {
    am->startLevelClear();
    int from = am->stageNum;
    until([&] { return am->isCheckNext || (am->stageNum > from && !am->gameEnd); });
  }

  // --- what the game told the outside
  std::vector<json> events(const char* kind) { return support::events(*w, kind); }
  // The argument lists of the service calls by that operation since the last read.
  std::vector<json> serviceCalls(const std::string& op) { return support::serviceCalls(*w, op); }
  std::vector<std::string> soundNames() { return support::soundNames(*w); }
  std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (auto& e : events("log")) out.push_back(e["log"]);
    return out;
  }
  // The back key is pressed; the way out asks for the title.
  void expectBackKeyLeadsToTitle() {
    w->input.keyEvent(eng::Key::Escape, true);
    frames(1);
    w->input.keyEvent(eng::Key::Escape, false);
    auto scenes = events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["scene"], "Title");
  }
  std::string labelOf(const char* path) {
    eng::GameObject* o = w->findPath(path);
    auto* l = o ? o->GetComponent<eng::UILabel>() : nullptr;
    return l ? l->text : "<none>";
  }
};

}  // namespace arcade
