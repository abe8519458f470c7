// Loading a saved-game record: the keys in order, "goldCount" optional, the stop at the first bad key
// with what came before it kept, and nothing stored from a bad level-progress text.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/saved_game_load.h"
#include "state/vars.h"

namespace {

using json = nlohmann::json;

struct SavedLoad : ::testing::Test {
  std::unique_ptr<eng::World> w;
  void SetUp() override {
    Vars::resetToStart();
    AudioManager::resetForNewWorld();
    AdMobManager::resetForNewWorld();
    w = platform::makeGameWorld({});
  }
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
};

// A whole record with every key, in the order the game writes them; `change` replaces or removes keys.
std::string record(const json& change = json::object()) {
  json r = json::parse(R"({"bgm":"1","snd":"1","hand":"1","level":"33","clearLevel":"1,0,0,0,2,0,",
      "winCount":"4","loseCount":"2","pointCount":"57","levelCount":"6","goldCount":"250","bestScore":"41000"})");
  for (auto& [k, v] : change.items()) {
    if (v.is_null())
      r.erase(k);
    else
      r[k] = v;
  }
  return r.dump();
}

TEST_F(SavedLoad, AWholeRecordSetsEverything) {
  Vars::starCount = 9;
  SavedRecordLoad r = applySavedRecord(record());
  ASSERT_TRUE(r.complete) << r.stoppedAt << ": " << r.why;
  EXPECT_EQ(json::parse(w->prefs->toJson().dump()),
            json::parse(R"({"bgm":1,"snd":1,"hand":1,"level":33,"winCount":4,"clearLevel":"1,0,0,0,2,0,",
                "loseCount":2,"pointCount":57,"levelCount":6,"bestScore":41000,"star":250})"));
  EXPECT_EQ(Vars::level, 33);
  EXPECT_EQ(Vars::levelCount, 6);
  EXPECT_EQ(Vars::starCount, 250);
  // The last cleared stage is at index 4: the player stands at stage 5.
  EXPECT_EQ(Vars::curLevel, 5);
  EXPECT_EQ(std::vector<int>(Vars::levelArr.begin(), Vars::levelArr.begin() + 7),
            (std::vector<int>{1, 0, 0, 0, 2, 0, 0}));
}

TEST_F(SavedLoad, AnOlderRecordWithoutStarsKeepsThem) {
  Vars::starCount = 9;
  w->prefs->SetInt("star", 9);
  SavedRecordLoad r = applySavedRecord(record({{"goldCount", nullptr}}));
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(Vars::starCount, 9);
  EXPECT_EQ(w->prefs->GetInt("star"), 9);
  EXPECT_EQ(w->prefs->GetInt("bestScore"), 41000);
}

TEST_F(SavedLoad, TheFirstBadKeyStopsTheLoadThere) {
  struct Case {
    json change;
    const char* stoppedAt;
    std::vector<const char*> applied;  // keys stored before the stop
  } cases[] = {
      {{{"level", "x7"}}, "level", {"bgm", "snd", "hand"}},
      {{{"bgm", 1}}, "bgm", {}},  // a number, not a text
      {{{"snd", nullptr}}, "snd", {"bgm"}},
      {{{"hand", "1.5"}}, "hand", {"bgm", "snd"}},
      {{{"winCount", "99999999999"}}, "winCount", {"bgm", "snd", "hand", "level"}},
      // A bad level-progress text is not stored at all: the next start would read it.
      {{{"clearLevel", "1,zero,1,"}}, "clearLevel", {"bgm", "snd", "hand", "level", "winCount"}},
      {{{"bestScore", " 7"}},
       "bestScore",
       {"bgm", "snd", "hand", "level", "winCount", "clearLevel", "loseCount", "pointCount", "levelCount"}},
      {{{"goldCount", "lots"}},
       "goldCount",
       {"bgm", "snd", "hand", "level", "winCount", "clearLevel", "loseCount", "pointCount", "levelCount",
        "bestScore"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.change.dump());
    w->prefs->DeleteAll();
    Vars::resetToStart();
    SavedRecordLoad r = applySavedRecord(record(c.change));
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.stoppedAt, c.stoppedAt);
    std::vector<std::string> stored;
    json prefs = w->prefs->toJson();
    for (auto& [k, v] : prefs.items()) stored.push_back(k);
    std::vector<std::string> want(c.applied.begin(), c.applied.end());
    std::sort(stored.begin(), stored.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(stored, want);
  }
}

TEST_F(SavedLoad, TextThatIsNoRecordChangesNothing) {
  for (const char* text : {"", "not json", "[1,2]", "\"bgm\"", "{\"bgm\":\"1\""}) {
    SCOPED_TRACE(text);
    SavedRecordLoad r = applySavedRecord(text);
    EXPECT_FALSE(r.complete);
    EXPECT_TRUE(r.stoppedAt.empty());
    EXPECT_TRUE(w->prefs->toJson().empty());
  }
}

TEST_F(SavedLoad, StageEntriesBeyondTheStagesAreIgnored) {
  Vars::maxStage = 3;
  SavedRecordLoad r = applySavedRecord(record({{"clearLevel", "1,1,1,1,1,"}}));
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(Vars::curLevel, 3);
  // A text that ends without a comma: its last piece is not an entry.
  Vars::resetToStart();
  applySavedRecord(record({{"clearLevel", "0,1"}}));
  EXPECT_EQ(Vars::curLevel, 0);
  Vars::resetToStart();
}

}  // namespace
