#pragma once
// A battle on the real scene Multi, in a fresh world with the scripted services and the scripted room:
// helpers to get into a round, hear what the game sent to the room, and say what the opponent sends.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "modes/battle/battle_manager.h"
#include "services/scripted_room.h"
#include "services/scripted_services.h"
#include "tests/support/fresh_world.h"
#include "tests/support/world_test.h"

namespace battle {

using json = nlohmann::json;

// Frames of 1/60 s in a span of seconds (the clock makes 0.3 s exactly 18 frames).
constexpr int F(double seconds) {
  return static_cast<int>(seconds * 60 + 0.5);
}

// A card the opponent may send: Bob, level 30, Japan, 5 wins, 2 losses, 17 points, no picture.
inline const std::string kBob = "Bob^NULL^30^jp^5^2^17";

struct Game : support::WorldTest {
  BattleManager* bm = nullptr;
  bool devKeys = false;
  virtual void beforeScene() {}

  // Also starts afresh inside a test (a table of cases, each in a new world).
  void SetUp() override {
    if (w) TearDown();
    platform::WorldOptions o;
    o.devKeys = devKeys;
    o.recordEvents = true;
    w = support::freshWorld(o);
    w->app.localeCountry = [] { return std::string("KR"); };
    // Signed in before: the first sign-in's saved-game chooser is not offered again.
    w->prefs->SetInt("loadGame", 1);
    beforeScene();
    ASSERT_TRUE(w->loadSceneNow("Multi"));
    w->step();
    bm = w->Find("BattleManager")->GetComponent<BattleManager>();
    ASSERT_NE(bm, nullptr);
    auto* g = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
    ASSERT_NE(g, nullptr);
    g->playerName = "Alice";
    g->answerSignIn(true);
    frames(1);
    w->takeEvents();
  }

  template <class F>
  int until(F cond, int max = 4000) {
    return support::until(*w, cond, max);
  }

  ScriptedRoom& room() { return *dynamic_cast<ScriptedRoom*>(AdMobManager::Instance()->rooms()); }
  void receive(const std::string& text) { ASSERT_EQ(room().answerMessage(text), ""); }

  // The menu's start button, the room connected and the own card sent a second later.
  void matchAndConnect() {
    bm->matchStart();
    frames(1);
    ASSERT_EQ(room().answerConnected(true), "");
    frames(F(1));
  }
  // Into a round: matched, the opponent's card, and the lobby's 3 seconds.
  void startRound() {
    matchAndConnect();
    receive("USER$" + kBob);
    frames(F(3));
    ASSERT_TRUE(bm->isStart);
    ASSERT_FALSE(bm->gameEnd);
    sent();
  }

  // The texts sent to the room since the last look.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (auto& e : w->takeEvents())
      if (e.contains("room_send")) out.push_back(e["room_send"]);
    return out;
  }
  std::vector<json> serviceCalls(const std::string& op) {
    std::vector<json> out;
    for (auto& e : w->takeEvents())
      if (e.contains("service") && e["service"] == op) out.push_back(e["args"]);
    return out;
  }

  // --- the wells
  void fill(int r, int c, int look = 3) { bm->fillCell(r, c, look); }
  void fillRow(int r, std::set<int> holes = {}, int look = 3) {
    for (int c = 0; c < bm->w; ++c)
      if (!holes.count(c)) fill(r, c, look);
  }
  int rowCount(const IntGrid& g, int r) const {
    int n = 0;
    for (int v : g[r]) n += v == 1;
    return n;
  }
  int mirrorLook(int r, int c) const { return bm->g_blocks[r][c]->blockNum; }
  void place(int kind, int rot, int r, int c) {
    bm->moveBlock->makeMoveBlock(kind, rot);
    bm->setOrigin(bm->cellPos(r, c));
  }
  void holdGravity() { bm->timer = 1e9f; }

  eng::GameObject* find(const std::string& path) {
    eng::GameObject* o = w->findPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return o;
  }
  bool shown(const std::string& path) { return find(path)->activeSelf(); }
  std::string label(const std::string& path) { return find(path)->GetComponent<eng::UILabel>()->text; }
  std::string spriteOf(const std::string& path) {
    return find(path)->GetComponent<eng::UISprite>()->spriteName;
  }
  float xOf(const std::string& path) { return find(path)->localPosition.x; }
};

}  // namespace battle
