// The level text reader and the level loader: line ends, the stop line, the row fields, the cell
// codes of both modes, the faults and the "gameReset" order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "modes/arcade/arcade_stage.h"
#include "modes/level/fast_string_reader.h"
#include "modes/level/level_manager.h"
#include "modes/level/level_rule.h"
#include "modes/level/levels.h"
#include "platform/game_world.h"
#include "state/vars.h"

namespace {

using json = nlohmann::json;

// Each text is read until ReadLine gives nothing, so the list shows both where the lines break and
// where the text stops. "\r\n" is one end, so in "a\r\r\nb" the first "\r" ends "a" and the pair
// ends an empty line. An end that closes the text opens no further line, while "last", with no end
// at all, still counts as one.
TEST(FastStringReader, LinesAndEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},       {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},         {"a\n\rb", {"a", "", "b"}},  // "\n" then "\r": two ends
      {"a\r\r\nb", {"a", "", "b"}}, {"", {}},
      {"last", {"last"}},
  };
  for (auto& c : cases) {
    FastStringReader r{std::optional<std::string>(c.text)};
    std::vector<std::string> got;
    while (auto l = r.ReadLine()) got.push_back(*l);
    // dump() writes control characters as escapes, so a failure shows which line ends the text
    // had.
    EXPECT_EQ(got, c.lines) << json(c.text).dump();
  }
}

// One reader runs through the whole test, so every step relies on the position left by the step
// before: Peek does not move it, Read takes 'a', the next call takes "bcd", and "ef" remains for
// the short read.
TEST(FastStringReader, ReadsPeeksAndRefusesWhenClosed) {
  EXPECT_THROW(FastStringReader{std::nullopt}, ReaderArgumentNull);
  FastStringReader r{std::optional<std::string>("abcdef")};
  EXPECT_EQ(r.Peek(), 'a');
  EXPECT_EQ(r.Read(), 'a');
  std::vector<char> buf(4, '.');
  EXPECT_EQ(r.Read(&buf, 1, 3), 3);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), ".bcd");
  EXPECT_EQ(r.Read(&buf, 0, 4), 2);  // only two were left
  EXPECT_EQ(r.Read(), -1);
  EXPECT_EQ(r.Peek(), -1);
  EXPECT_EQ(r.ReadToEnd(), "");
  // The checks in their order: no buffer, too little room, negative numbers.
  EXPECT_THROW(r.Read(nullptr, -1, 1), ReaderArgumentNull);
  EXPECT_THROW(r.Read(&buf, 2, 3), ReaderArgument);
  // An index of -1 passes the room check, since 4 - (-1) leaves 5 places for 1 character; the
  // check for negative numbers has to catch it.
  EXPECT_THROW(r.Read(&buf, -1, 1), ReaderOutOfRange);
  EXPECT_THROW(r.Read(&buf, 0, -1), ReaderOutOfRange);
  r.Close();
  // EXPECT_THROW looks at the type alone, so the message is pinned by catching the exception here.
  try {
    r.ReadLine();
    FAIL();
  } catch (const ReaderDisposed& e) {
    EXPECT_STREQ(e.what(), "MyStringReader: Cannot read from a closed MyStringReader");
  }
  EXPECT_THROW(r.Peek(), ReaderDisposed);
  EXPECT_THROW(r.ReadToEnd(), ReaderDisposed);
}

// Controllers of both modes whose reset only records the object it reached, in order across both.
std::vector<std::string>* resets = nullptr;
// The probe derives from the real controller and gives that controller's type as its parent, so a
// search by the controller's type can find it. Its gameReset does not call the base, which keeps
// the controller's own reset out of these tests.
template <class Controller>
struct ResetProbe : eng::ComponentT<ResetProbe<Controller>, Controller> {
  static const eng::TypeInfo& Type() {
    static const eng::TypeInfo t =
        eng::TypeBuilder<ResetProbe>(std::string("ResetProbe:") + Controller::Type().name)
            .inherit(Controller::Type());
    return t;
  }
  void gameReset() override {
    if (resets) resets->push_back(this->gameObject->name);
  }
};

struct Loader : ::testing::Test {
  std::unique_ptr<eng::World> w;
  std::filesystem::path dir;
  std::vector<std::string> got;
  Levels* lv = nullptr;
  // The state that outlives a world, in Vars and Levels, is cleared before the new world is made,
  // so nothing carries over from an earlier test. Levels::Instance is asked for last, once the
  // world exists.
  void SetUp() override {
    Vars::resetToStart();
    Levels::resetForNewWorld();
    platform::WorldOptions o;
    o.recordEvents = true;
    w = platform::makeGameWorld(o);
    dir = std::filesystem::temp_directory_path() /
          ("quarrow-levels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    resets = &got;
    lv = Levels::Instance();
  }
  // The probes' list is detached before the world goes, so a reset sent during its destruction
  // cannot write to it. The files are removed last, when no world is left to read them.
  void TearDown() override {
    resets = nullptr;
    w.reset();
    eng::setWorld(nullptr);
    std::filesystem::remove_all(dir);
  }
  // The file is named by a number because resource names hold slashes, which would need folders.
  // Binary mode keeps "\r\n" and "\n\r" byte for byte, and the temporary stream closes at the end
  // of its statement, so the text is on disk before a load. Giving a name again points it at the
  // new text.
  void give(const std::string& name, const std::string& text) {
    auto f = dir / std::to_string(w->resourceFiles.size());
    std::ofstream(f, std::ios::binary) << text;
    w->resourceFiles[name] = f.string();
  }
  // Found by their type: the objects have other names, the level's comes first in the tree.
  void receivers() {
    w->CreateObject("level controller")->AddComponent<ResetProbe<LevelManager>>();
    w->CreateObject("arcade controller")->AddComponent<ResetProbe<AcadeManager>>();
  }
  std::string logText() {
    std::string s;
    for (auto& e : w->takeEvents())
      if (e.contains("log")) s += e["log"].get<std::string>() + "\n";
    return s;
  }
};

const std::string kHead = R"({"startSpeed":10,"lineUp":0,"makeBlock":0,"increaseSpeed":0})"
                          "\n"
                          R"({"mission1":"2_10","mission2":"0_0"})"
                          "\n";

// A row is split at its commas and the last field is thrown away. Eleven codes with a closing
// comma make twelve fields, the last one empty, so all eleven survive.
TEST_F(Loader, RowsFillFromTheTopAndTheLastFieldIsDropped) {
  receivers();
  give("map/LEVEL/5", kHead +
                          "11,12,20,21,32,40,50,61,72,92,81,\n"  // row 18
                          " +21 , 22,0,0,0,0,0,0,0,0,33\n"       // row 17: no last comma, column 10 lost
                          "0,0,0,0,0,0,0,0,0,0,0,\n");
  ASSERT_TRUE(lv->LoadLevel(5));
  EXPECT_EQ(lv->cubes[18], (std::vector<int>{11, 12, 20, 21, 32, 40, 50, 61, 72, 92, 81}));
  // Eleven fields without a closing comma lose the 33, and column 10 stays 0. The spaces and the
  // plus sign around 21 and 22 are accepted.
  EXPECT_EQ(lv->cubes[17], (std::vector<int>{21, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  for (int r = 0; r < 17; ++r) EXPECT_EQ(lv->cubes[r], std::vector<int>(11, 0)) << r;
  EXPECT_EQ(lv->status["startSpeed"], 10);
  EXPECT_EQ(lv->mission["mission1"], "2_10");
  // The arcade is told first.
  EXPECT_EQ(got, (std::vector<std::string>{"arcade controller", "level controller"}));
}

TEST_F(Loader, ArcadeCodesLoseTheirChainDigit) {
  receivers();
  // The arcade keeps the code divided by ten, cut toward zero: 92 gives 9, 10 gives 1, and both 5
  // and -5 give 0. The seven columns the row leaves out stay 0.
  give("map/Arcade/3", kHead + "92,-5,5,10,\n");
  ASSERT_TRUE(lv->Load(3));
  EXPECT_EQ(lv->cubes[18], (std::vector<int>{9, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// The cases share one Levels object and their order matters. In the second, "\n\r" makes an empty
// line right after the status line, so the load stops before the goal line and mission1 still
// holds the first case's "11_3". Stopping early counts as a successful load.
TEST_F(Loader, LineEndsAndTheStopLine) {
  give("map/LEVEL/1", kHead + "92,92,92,92,92,92,92,92,92,92,92,\n");
  ASSERT_TRUE(lv->LoadLevel(1));
  struct Case {
    const char* what;
    std::string text;
    int fullTopRow;        // 1 when row 18 is read, 0 when the board stays empty
    const char* mission1;  // what the goal line holds after the load
  } cases[] = {
      {"\\r\\n",
       R"({"startSpeed":1,"lineUp":0,"makeBlock":0,"increaseSpeed":0})"
       "\r\n"
       R"({"mission1":"11_3","mission2":"0_0"})"
       "\r\n92,92,92,92,92,92,92,92,92,92,92,\r\n",
       1, "11_3"},
      {"\\n\\r stops after the status line",
       R"({"startSpeed":2,"lineUp":0,"makeBlock":0,"increaseSpeed":0})"
       "\n\r"
       R"({"mission1":"12_4","mission2":"0_0"})"
       "\n\r92,92,92,92,92,92,92,92,92,92,92,\n\r",
       0, "11_3"},
      {"an empty line after the goal line", kHead + "\n92,92,92,92,92,92,92,92,92,92,92,\n", 0, "2_10"},
      {"a line of two characters", kHead + "0,\n92,92,92,92,92,92,92,92,92,92,92,\n", 0, "2_10"},
  };
  for (auto& c : cases) {
    give("map/LEVEL/2", c.text);
    ASSERT_TRUE(lv->LoadLevel(2)) << c.what;
    // The first case filled row 18, so the 0 expected in the second also shows that a load empties
    // the board before it reads rows.
    EXPECT_EQ(lv->cubes[18][0], c.fullTopRow ? 92 : 0) << c.what;
    EXPECT_EQ(lv->mission["mission1"], c.mission1) << c.what;
  }
}

TEST_F(Loader, FaultsAreLoggedWithNameAndLineAndSendNothing) {
  receivers();
  std::string row = "0,0,0,0,0,0,0,0,0,0,0,\n";
  std::string rows20;
  for (int i = 0; i < 20; ++i) rows20 += row;
  struct Case {
    std::string text;
    const char* log;
  } cases[] = {
      {"{startSpeed:1}\n" + kHead, "map/LEVEL/9 line 1: the status line is not a JSON object"},
      {R"({"startSpeed":1})"
       "\n[1,2]\n",
       "map/LEVEL/9 line 2: the goal line is not a JSON object"},
      {kHead + row + "0,0,x,0,0,0,0,0,0,0,0,\n", "map/LEVEL/9 line 4: cell 2 \"x\" is not a number"},
      {kHead + "0,0,0,0,0,0,0,0,0,0,0,0,\n", "map/LEVEL/9 line 3: more than 11 cells"},
      {kHead + rows20, "map/LEVEL/9 line 22: more than 19 rows"},
      {kHead + "0,,0,\n", "map/LEVEL/9 line 3: cell 1 \"\" is not a number"},
      {kHead + "95,0,\n", "map/LEVEL/9 line 3: cell 0 95 is not a cell code"},
      {kHead + "99999999999999999999,0,\n", "is not a number"},
  };
  for (auto& c : cases) {
    give("map/LEVEL/9", c.text);
    EXPECT_FALSE(lv->LoadLevel(9)) << c.log;
    EXPECT_NE(logText().find(c.log), std::string::npos) << c.log;
  }
  EXPECT_FALSE(lv->LoadLevel(1401));
  EXPECT_NE(logText().find("no level text map/LEVEL/1401"), std::string::npos);
  // The receivers were in place for all of these loads, so an empty list means no failed load sent
  // "gameReset".
  EXPECT_TRUE(got.empty());
  // Some faults strike in the middle of a row or after good rows; the board must still have eleven
  // columns everywhere.
  for (auto& r : lv->cubes) EXPECT_EQ(r.size(), 11u);
}

TEST(LevelValues, TextFormOfNumbers) {
  json s =
      json::parse(R"({"a":10,"b":"12","c":" -3 ","d":"4.5","e":4.5,"f":"x","g":true,"m":"11_20","n":"3"})");
  EXPECT_EQ(levelWhole(s, "a"), 10);
  EXPECT_EQ(levelWhole(s, "b"), 12);
  EXPECT_EQ(levelWhole(s, "c"), -3);
  // A fraction is refused as a whole number, not cut to 4, whether it is written as text or as a
  // number.
  EXPECT_EQ(levelWhole(s, "d"), std::nullopt);
  EXPECT_EQ(levelWhole(s, "e"), std::nullopt);
  EXPECT_EQ(levelWhole(s, "g"), std::nullopt);
  EXPECT_EQ(levelWhole(s, "missing"), std::nullopt);
  EXPECT_EQ(levelDecimal(s, "d"), 4.5);
  EXPECT_EQ(levelDecimal(s, "e"), 4.5);
  EXPECT_EQ(levelDecimal(s, "b"), 12.0);
  EXPECT_EQ(levelDecimal(s, "f"), std::nullopt);
  EXPECT_EQ(levelGoal(s, "m"), (std::pair<int, int>{11, 20}));
  // A goal needs both parts around the underscore, and a plain number such as "a" is no goal
  // either.
  EXPECT_EQ(levelGoal(s, "n"), std::nullopt);
  EXPECT_EQ(levelGoal(s, "a"), std::nullopt);
}

// A text may ask for an event after any whole number of pieces; the countdown of one that large
// (the count plus one) would overflow, so the counts stop at a million, beyond any game's length.
TEST(LevelValues, EventCountsStopAtAMillionPieces) {
  // lineUp is given as text and the other two counts as numbers, so the limit is checked for both
  // forms.
  json status = json::parse(R"({"startSpeed":10,"increaseSpeed":2147483647,"upSpeed":1,"lineUp":"2147483647",
                                "makeBlock":2147483647})");
  json mission = json::parse(R"({"mission1":"1_3","mission2":"0_0"})");
  LevelRule rule;
  std::string error;
  ASSERT_TRUE(readLevelRule(status, mission, rule, error)) << error;
  EXPECT_EQ(rule.increaseSpeed, kMaxEventPieces);
  EXPECT_EQ(rule.lineUp, kMaxEventPieces);
  EXPECT_EQ(rule.makeBlock, kMaxEventPieces);
  // The arcade stage has its own reader, so the limit is checked there again on the same values.
  ArcadeStage stage;
  ASSERT_TRUE(readArcadeStage(status, mission, {}, stage, error)) << error;
  EXPECT_EQ(stage.lineUp, kMaxEventPieces);
  EXPECT_EQ(stage.makeBlock, kMaxEventPieces);
}

}  // namespace
