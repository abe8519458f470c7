// The level pack: the committed files are exactly what the generator makes from the design, every
// text reads as a level text, and every level is fair on the bot's model of the well (no first
// piece finishes it, its goals ask for cells it has, its spawn is free), with the goal types and
// board events arriving in the order of the design.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "bots/rules_model.h"
#include "engine/world.h"
#include "modes/level/levels.h"
#include "support/fresh_world.h"
#include "tools/levelgen/checks.h"
#include "tools/levelgen/contrast.h"
#include "tools/levelgen/design.h"
#include "tools/levelgen/likeness.h"
#include "tools/levelgen/pack.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path kAssets = fs::path(QUARROW_TEST_DIR) / ".." / "assets";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped texts, as committed.
const std::vector<std::pair<std::string, std::string>>& files() {
  static const auto f = [] {
    std::vector<std::pair<std::string, std::string>> out;
    for (int n = 1; n <= levelgen::kLevels; ++n) {
      std::string name = "map/LEVEL/" + std::to_string(n) + ".txt";
      out.push_back({name, readFile(kAssets / name)});
    }
    for (int n = 1; n <= levelgen::kStages; ++n) {
      std::string name = "map/Arcade/" + std::to_string(n) + ".txt";
      out.push_back({name, readFile(kAssets / name)});
    }
    return out;
  }();
  return f;
}

// The shipped levels, read back.
const std::vector<levelgen::LevelSpec>& levels() {
  static const auto l = [] {
    std::vector<levelgen::LevelSpec> out;
    for (int n = 1; n <= levelgen::kLevels; ++n) {
      levelgen::LevelSpec s;
      s.number = n;
      std::string why;
      if (!levelgen::readLevelText(files()[n - 1].second, s, why))
        ADD_FAILURE() << "level " << n << " " << why;
      out.push_back(s);
    }
    return out;
  }();
  return l;
}

TEST(LevelPack, CommittedFilesAreWhatTheDesignMakes) {
#if defined(__SANITIZE_ADDRESS__)
  // The whole design runs for many minutes under the sanitizer; the release suite checks it.
  GTEST_SKIP() << "the whole design is checked by the release build";
#endif
  auto made = levelgen::packFiles();
  ASSERT_EQ(made.size(), 1430u);
  std::set<std::string> expected;
  for (auto& [name, text] : made) {
    expected.insert(name);
    EXPECT_EQ(readFile(kAssets / name), text)
        << name << " differs from the design: run build/release/tools/levelgen";
  }
  // Nothing else lies in the two folders.
  for (const char* dir : {"map/LEVEL", "map/Arcade"})
    for (auto& e : fs::directory_iterator(kAssets / dir)) {
      std::string rel = std::string(dir) + "/" + e.path().filename().string();
      EXPECT_TRUE(expected.count(rel)) << rel << " is not part of the pack";
    }
}

// The text format the loader reads: a status line and a goal line of JSON, then 19 rows of eleven
// codes each followed by a comma; codes are 0 or look x 10 + chains.
TEST(LevelPack, EveryTextReadsAsALevelText) {
  std::set<std::string> seen;
  for (auto& [name, text] : files()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(seen.insert(text).second) << "two texts alike";
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 21u);
    json status = json::parse(lines[0]), goal = json::parse(lines[1]);
    for (const char* key : {"startSpeed", "maxSpeed", "increaseSpeed", "upSpeed", "lineUp", "makeBlock"})
      EXPECT_TRUE(status.contains(key)) << key;
    for (const char* key : {"mission1", "mission2"}) {
      int type = 0, count = 0;
      EXPECT_TRUE(bots::parseGoal(goal[key].get<std::string>(), type, count)) << key;
      EXPECT_TRUE(bots::goalTypeCounts(type)) << key << " type " << type;
      if (type != 0) {
        EXPECT_GT(count, 0) << key;
      }
    }
    levelgen::LevelSpec back;
    std::string why;
    EXPECT_TRUE(levelgen::readLevelText(text, back, why)) << why;
    EXPECT_EQ(levelgen::levelText(back, false), text) << "reads back to another text";
    bool arcade = name.find("Arcade") != std::string::npos;
    for (size_t k = 2; k < 21; ++k) {
      ASSERT_GT(lines[k].size(), 2u);
      ASSERT_EQ(lines[k].back(), ',');
      std::istringstream row(lines[k]);
      std::string field;
      int n = 0;
      while (std::getline(row, field, ',')) {
        int v = std::stoi(field);
        EXPECT_TRUE(v == 0 || (v / 10 >= 1 && v / 10 <= 9 && v % 10 <= 2)) << v;
        if (arcade) {
          EXPECT_EQ(v % 10, 0);
        }
        ++n;
      }
      EXPECT_EQ(n, 11);
    }
  }
}

// The game's own loader reads every packaged text as the design wrote it: the level mode's whole
// codes, the arcade's looks, the speeds, events and goals through the loader's value readers.
TEST(LevelPack, TheGamesLoaderReadsEveryText) {
  platform::WorldOptions o;
  auto w = support::freshWorld(o);
  Levels::resetForNewWorld();
  Levels* lv = Levels::Instance();
  ASSERT_NE(lv, nullptr);
  auto check = [&](const levelgen::LevelSpec& s, bool arcade) {
    SCOPED_TRACE((arcade ? "stage " : "level ") + std::to_string(s.number));
    ASSERT_TRUE(arcade ? lv->Load(s.number) : lv->LoadLevel(s.number));
    for (int r = 0; r < levelgen::kRows; ++r)
      for (int c = 0; c < levelgen::kCols; ++c)
        ASSERT_EQ(lv->cubes[r][c], arcade ? s.layout.code[r][c] / 10 : s.layout.code[r][c]) << r << "," << c;
    EXPECT_EQ(levelDecimal(lv->status, "startSpeed"), s.startSpeed);
    EXPECT_EQ(levelDecimal(lv->status, "maxSpeed"), s.maxSpeed);
    EXPECT_EQ(levelWhole(lv->status, "increaseSpeed"), s.increaseSpeed);
    EXPECT_EQ(levelDecimal(lv->status, "upSpeed"), s.upSpeed);
    EXPECT_EQ(levelWhole(lv->status, "lineUp"), s.lineUp);
    EXPECT_EQ(levelWhole(lv->status, "makeBlock"), s.makeBlock);
    auto g1 = levelGoal(lv->mission, "mission1"), g2 = levelGoal(lv->mission, "mission2");
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(*g1, (std::pair<int, int>{s.goal[0].type, s.goal[0].count}));
    EXPECT_EQ(*g2, (std::pair<int, int>{s.goal[1].type, s.goal[1].count}));
  };
  for (const levelgen::LevelSpec& s : levels()) check(s, false);
  for (const levelgen::LevelSpec& s : levelgen::designStages()) check(s, true);
  w.reset();
  eng::setWorld(nullptr);
}

TEST(LevelPack, EveryLevelIsFairOnTheModel) {
  for (const levelgen::LevelSpec& s : levels()) {
    SCOPED_TRACE("level " + std::to_string(s.number));
    bots::Board b = levelgen::boardOf(s.layout, false);
    for (int r = 0; r < bots::kRows; ++r) EXPECT_FALSE(b.rowFull(r)) << "row " << r << " starts full";
    EXPECT_LE(b.maxHeight(), 11) << "no room left above the layout";
    EXPECT_GT(b.maxHeight(), 0) << "every level starts from a layout";
    for (int kind = 1; kind <= 7; ++kind)
      for (int rot = 0; rot < 4; ++rot) EXPECT_FALSE(bots::spawnBlocked(b, kind, rot));
    EXPECT_FALSE(levelgen::firstPieceWins(s));
    for (const levelgen::GoalSpec& g : s.goal) {
      // Gold cells come only with the layout; grey ones also with rising rows and added cells.
      if (g.type == 8) {
        EXPECT_LE(g.count, s.layout.count(8));
      }
      if (g.type == 19 && s.lineUp == 0 && s.makeBlock == 0) {
        EXPECT_LE(g.count, s.layout.count(9));
      }
    }
    // The start delay never drops below the shortest one.
    EXPECT_LE(s.startSpeed, s.maxSpeed);
  }
}

TEST(LevelPack, FeaturesArriveInTheDesignsOrder) {
  std::map<std::string, int> first;
  auto seen = [&](const char* f, int n) {
    if (!first.count(f)) first[f] = n;
  };
  for (const levelgen::LevelSpec& s : levels()) {
    int n = s.number;
    for (const levelgen::GoalSpec& g : s.goal) {
      if (g.type == 2) seen("rows to clear", n);
      if (g.type >= 11 && g.type <= 17) seen("colour cells", n);
      if (g.type == 3) seen("double clears", n);
      if (g.type == 19) seen("grey cells", n);
      if (g.type == 4) seen("triple clears", n);
      if (g.type == 8) seen("gold cells", n);
      if (g.type == 5) seen("quadruple clears", n);
      if (g.type == 1) seen("score", n);
    }
    if (s.goal[0].type && s.goal[1].type) seen("two goals", n);
    for (auto& row : s.layout.code)
      for (int v : row) {
        if (v % 10 >= 1) seen("chains", n);
        if (v % 10 == 2) seen("double chains", n);
      }
    if (s.lineUp > 0) seen("rising rows", n);
    if (s.makeBlock > 0) seen("added cells", n);
    if (s.increaseSpeed > 0) seen("speed-ups", n);
    for (const levelgen::GoalSpec& g : s.goal)
      if (g.type == 3 && g.count > 5) seen("more multi-clears a level", n);
    if (s.goal[0].type >= 3 && s.goal[0].type <= 5 && s.goal[1].type >= 3 && s.goal[1].type <= 5)
      seen("two multi-clear goals", n);
    if (s.lineUp > 0 && s.lineUp <= 5) seen("quick rising rows", n);
    if (s.startSpeed >= 70 && s.increaseSpeed == 0) seen("fast start", n);
    if (s.lineUp > 0 && s.makeBlock > 0 && s.increaseSpeed > 0) seen("all three board events", n);
    if (s.upSpeed >= 8) seen("late speed-up", n);
    if (s.makeBlock > 0 && s.makeBlock <= 2) seen("quick added cells", n);
    if (n % 50 == 0) {
      EXPECT_TRUE(s.goal[0].type && s.goal[1].type) << "milestone " << n << " has two goals";
    }
  }
  // The chain patterns and the gauntlet show in the layouts and the last ten, not in one value.
  for (const levelgen::Feature& f : levelgen::features())
    if (std::string(f.name) != "chained columns" && std::string(f.name) != "double-chain lattice" &&
        std::string(f.name) != "the gauntlet") {
      EXPECT_EQ(first[f.name], f.firstLevel) << f.name;
    }
}

// Layouts do not come back: none lies within a few cells (after mirror and shift) of an earlier
// level with the same goals (the generator makes a level again when the effort fitting changed its
// goals onto an earlier level's), and the plain block beside a shaft is rare.
TEST(LevelPack, LayoutsHardlyComeBack) {
  std::map<std::pair<int, int>, std::vector<const levelgen::LevelSpec*>> byGoals;
  int shafts = 0, repeats = 0;
  std::string which;
  for (const levelgen::LevelSpec& s : levels()) {
    auto& same =
        byGoals[{std::min(s.goal[0].type, s.goal[1].type), std::max(s.goal[0].type, s.goal[1].type)}];
    for (const levelgen::LevelSpec* e : same)
      if (levelgen::shapeDistance(e->layout, s.layout) <= levelgen::kNearDuplicate) {
        ++repeats;
        which += " " + std::to_string(s.number);
        break;
      }
    same.push_back(&s);
    shafts += levelgen::shaftBlock(s.layout);
  }
  EXPECT_EQ(repeats, 0) << "like an earlier level:" << which;
  EXPECT_LE(shafts, 6);
}

// A picture is drawn in a look that stands out from its ground, and its outline carries no
// chains (a chain's bands over the edge blur the shape).
TEST(LevelPack, PicturesStandOutFromTheirGround) {
#if defined(__SANITIZE_ADDRESS__)
  // The whole design runs for many minutes under the sanitizer; the release suite checks it.
  GTEST_SKIP() << "the whole design is checked by the release build";
#endif
  int pictures = 0;
  for (const levelgen::LevelSpec& s : levelgen::designLevels()) {
    if (!s.figureLook) continue;
    SCOPED_TRACE("level " + std::to_string(s.number) + " " + s.motif);
    ++pictures;
    EXPECT_GE(levelgen::lookContrast(s.figureLook, s.groundLook), levelgen::kPictureContrast);
    auto ground = [&](int r, int c) {
      bool off = r < 0 || r >= levelgen::kRows || c < 0 || c >= levelgen::kCols;
      return !off && (s.layout.code[r][c] == 0 || s.layout.code[r][c] / 10 == s.groundLook);
    };
    for (int r = 0; r < levelgen::kRows; ++r)
      for (int c = 0; c < levelgen::kCols; ++c) {
        int v = s.layout.code[r][c];
        if (v == 0 || v / 10 == s.groundLook || v % 10 == 0) continue;
        bool edge = ground(r + 1, c) || ground(r - 1, c) || ground(r, c + 1) || ground(r, c - 1);
        EXPECT_FALSE(edge) << "a chain on the outline at " << r << "," << c;
      }
  }
  EXPECT_GT(pictures, 300);
}

// A colour goal asks for a colour the layout shows, not only one the pieces may bring.
TEST(LevelPack, ColourGoalsAskForColoursTheLayoutHolds) {
  for (const levelgen::LevelSpec& s : levels())
    for (const levelgen::GoalSpec& g : s.goal)
      if (g.type >= 11 && g.type <= 17) {
        EXPECT_GE(s.layout.count(g.type - 10), 3) << "level " << s.number;
      }
}

// The level that brings a board event or a speed profile has that and nothing else new: one goal,
// no chains, no other event.
TEST(LevelPack, IntroductionsTeachOneThing) {
  struct Intro {
    const char* feature;
    bool rising, added, speedUps;
  } intros[] = {{"rising rows", true, false, false},         {"added cells", false, true, false},
                {"speed-ups", false, false, true},           {"quick rising rows", true, false, false},
                {"quick added cells", false, true, false},   {"late speed-up", false, false, true},
                {"all three board events", true, true, true}};
  for (const Intro& i : intros) {
    int n = 0;
    for (const levelgen::Feature& f : levelgen::features())
      if (std::string(f.name) == i.feature) n = f.firstLevel;
    ASSERT_GT(n, 0) << i.feature;
    const levelgen::LevelSpec& s = levels()[n - 1];
    SCOPED_TRACE(std::string(i.feature) + ", level " + std::to_string(n));
    EXPECT_EQ(s.lineUp > 0, i.rising);
    EXPECT_EQ(s.makeBlock > 0, i.added);
    EXPECT_EQ(s.increaseSpeed > 0, i.speedUps);
    EXPECT_EQ(s.goal[1].type, 0);
    for (auto& row : s.layout.code)
      for (int v : row) EXPECT_EQ(v % 10, 0);
  }
  // Double chains come with a goal that makes them break: rows through them.
  for (const levelgen::Feature& f : levelgen::features())
    if (std::string(f.name) == "double chains") {
      const levelgen::LevelSpec& s = levels()[f.firstLevel - 1];
      int doubles = 0;
      for (auto& row : s.layout.code)
        for (int v : row) doubles += v % 10 == 2;
      EXPECT_GE(doubles, 4);
      EXPECT_EQ(s.goal[0].type, 2);
    }
}

// The curve climbs: each chapter of 50 levels is harder on average than the one before, and every
// ten levels hold a breather well below their peak.
TEST(LevelPack, TheCurveClimbsWithBreathers) {
  int prev = -1;
  for (int chapter = 0; chapter < 28; ++chapter) {
    int sum = 0;
    for (int p = 1; p <= 50; ++p) sum += levelgen::difficultyOf(chapter * 50 + p);
    EXPECT_GT(sum, prev) << "chapter " << chapter + 1;
    prev = sum;
  }
  for (int ten = 3; ten < 140; ++ten) {
    int lo = 1000, hi = 0;
    for (int k = 1; k <= 10; ++k) {
      int d = levelgen::difficultyOf(ten * 10 + k);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    EXPECT_GE(hi - lo, 80) << "levels " << ten * 10 + 1 << ".." << ten * 10 + 10;
  }
}

}  // namespace
