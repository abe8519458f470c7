// The names on the embedded store's board rows are kept in memory: they must still be the accounts'
// names of the moment, after renames, for accounts made before and after a start, and after a restart.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "server/store/sqlite_stores.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace qsrv;

const std::string kBoard = "leaderboard_classic_rank";

std::unique_ptr<SqliteStoreSet> openStore(const std::string& dir) {
  return std::make_unique<SqliteStoreSet>(std::make_unique<Database>(dir + "/quarrow-server.db"),
                                          defaultGamesConfig());
}

std::map<int64_t, std::string> namesOnTheBoard(Stores& s) {
  std::map<int64_t, std::string> names;
  for (const ScoreRow& r : s.scores.window(kBoard, 0, false, 100).rows) names[r.player] = r.name;
  return names;
}

TEST(SqliteStoreNames, BoardRowsShowEachAccountsNameOfTheMoment) {
  struct Case {
    const char* made;     // the name at first start
    bool postsBefore;     // on the board before the restart
    const char* renamed;  // after the restart (nullptr: kept); the row shows it
    bool postsAfter;      // first on the board after the rename
  };
  const Case cases[] = {
      {"Ada", true, nullptr, false},  // loaded with the board, never renamed
      {"Bo", true, "Bo II", false},   // loaded with the board, then renamed
      {"Cy", false, "Cy II", true},   // not on the board at start, renamed, then posts
      {"Di", false, nullptr, true},   // not on the board at start, read when it first posts
      {"Ed", true, "Ed II", true},    // renamed and posting again
  };
  testing_support::TempDir dir;
  std::vector<int64_t> ids;
  {
    auto set = openStore(dir.path());
    Stores& s = set->stores();
    for (size_t i = 0; i < std::size(cases); ++i) {
      ids.push_back(s.accounts.create("token" + std::to_string(i), cases[i].made).id);
      if (cases[i].postsBefore) s.scores.post(kBoard, ids[i], 100 + static_cast<int64_t>(i));
    }
  }
  std::map<int64_t, std::string> expected;
  {
    auto set = openStore(dir.path());
    Stores& s = set->stores();
    // A row shown before the rename must not keep the old name afterwards.
    namesOnTheBoard(s);
    for (size_t i = 0; i < std::size(cases); ++i) {
      if (cases[i].renamed) s.accounts.rename(ids[i], cases[i].renamed);
      if (cases[i].postsAfter) s.scores.post(kBoard, ids[i], 200 + static_cast<int64_t>(i));
      expected[ids[i]] = cases[i].renamed ? cases[i].renamed : cases[i].made;
    }
    // An account made during this run, on the board and renamed at once.
    int64_t late = s.accounts.create("token-late", "Fay").id;
    s.scores.post(kBoard, late, 50);
    namesOnTheBoard(s);
    s.accounts.rename(late, "Fay II");
    expected[late] = "Fay II";
    EXPECT_EQ(namesOnTheBoard(s), expected);
  }
  auto set = openStore(dir.path());
  EXPECT_EQ(namesOnTheBoard(set->stores()), expected) << "after a restart";
}

}  // namespace
