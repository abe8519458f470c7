#pragma once
// A classic game on the real scene Main2, in a fresh world with the scripted services: helpers to
// lay out the well, place a piece, step frames and read what the game told the outside.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_manager.h"
#include "core/block_bg.h"
#include "core/move_block.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/scripted_services.h"
#include "state/vars.h"
#include "tests/support/fresh_world.h"
#include "tests/support/world_events.h"
#include "tests/support/world_test.h"
#include "ui/btn_util.h"

namespace classic {

using json = nlohmann::json;
using Cell = std::pair<int, int>;  // row, column

struct Game : support::WorldTest {
  GameManager* gm = nullptr;

  // Preferences and settings the scene starts with.
  virtual void beforeScene() {}
  int screenW = 720, screenH = 1280;
  bool devKeys = false;

  void SetUp() override {
    platform::WorldOptions o;
    o.screenWidth = screenW;
    o.screenHeight = screenH;
    o.devKeys = devKeys;
    o.recordEvents = true;
    w = support::freshWorld(o);
    w->app.localeCountry = [] { return std::string("US"); };
    beforeScene();
    ASSERT_TRUE(w->loadSceneNow("Main2"));
    w->step();  // the scene's first frame: Start
    eng::GameObject* controller = w->Find("GameManager");
    ASSERT_NE(controller, nullptr);
    gm = controller->GetComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    w->takeEvents();
  }

  // Frames until the condition holds (at most max); the number run, or -1.
  template <class F>
  int until(F cond, int max = 2000) {
    return support::until(*w, cond, max);
  }

  void signIn() {
    auto* g = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
    ASSERT_NE(g, nullptr);
    g->answerSignIn(true);
    frames(1);
    w->takeEvents();
  }

  // --- the well
  void clearWell() {
    for (int r = 0; r < gm->h; ++r)
      for (int c = 0; c < gm->w; ++c) gm->clearCell(r, c);
  }
  void fill(int r, int c, int look = 3) { gm->fillCell(r, c, look); }
  // Fills a row except the listed columns.
  void fillRow(int r, std::set<int> holes = {}, int look = 3) {
    for (int c = 0; c < gm->w; ++c)
      if (!holes.count(c)) fill(r, c, look);
  }
  int rowCount(int r) const {
    int n = 0;
    for (int c = 0; c < gm->w; ++c) n += gm->grid[r][c] == 1;
    return n;
  }
  int look(int r, int c) const { return gm->blocks[r][c]->blockNum; }

  // --- the falling piece
  MoveBlock& piece() { return *gm->moveBlock; }
  eng::Vec3 originOf(int r, int c) const { return gm->cellPos(r, c); }
  // Makes the falling piece kind/rot with its origin on cell [r, c].
  void place(int kind, int rot, int r, int c) {
    piece().makeMoveBlock(kind, rot);
    gm->setOrigin(originOf(r, c));
  }
  // The origin's cell, or (-1, -1).
  Cell originCell() const {
    Block_BG* b = gm->getGrid(gm->origin());
    return b ? Cell{b->x, b->y} : Cell{-1, -1};
  }
  // The board cells the falling piece covers now.
  std::set<Cell> pieceCells() const {
    std::set<Cell> out;
    Cell o = originCell();
    const MoveBlock& p = *gm->moveBlock;
    for (int i = 0; i < gridRows(p.blockGrid); ++i)
      for (int j = 0; j < gridCols(p.blockGrid); ++j)
        if (p.blockGrid[i][j] == 1) out.insert({o.first + i - p.dy(), o.second + j - p.dx()});
    return out;
  }
  // Stops gravity from moving the piece on its own.
  void holdGravity() { gm->timer = 1e9f; }

  // --- what the game told the outside
  std::vector<json> events(const char* kind) { return support::events(*w, kind); }
  // The argument lists of the service calls by that operation since the last read.
  std::vector<json> serviceCalls(const std::string& op) { return support::serviceCalls(*w, op); }
  std::vector<std::string> soundNames() { return support::soundNames(*w); }

  eng::GameObject* find(const char* path) { return w->findPath(path); }
  eng::Vec3 posOf(const char* path) { return find(path)->localPosition; }
};

}  // namespace classic
