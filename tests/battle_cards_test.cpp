// The battle's cards and ranking panel: player pictures fetched over http with a size cap (a failed
// fetch keeps the placeholder), the rank rows, the ranking panel filled from the points board, and the
// result card's rank asked again once the opponent has posted.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/ui/picture_store.h"
#include "modes/battle/panel_rank.h"
#include "modes/battle/picture_hosts.h"
#include "modes/battle/rank_list.h"
#include "support/battle_game.h"
#include "support/stage_server.h"

namespace battle {
namespace {

// A small PNG picture, made by Cairo.
std::string smallPng() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  std::string out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}
const std::string kPng = smallPng();

struct Cards : Game {
  std::filesystem::path dir;
  void beforeScene() override {
    dir = std::filesystem::temp_directory_path() / ("quarrow-cards-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "face.png", std::ios::binary) << kPng;
    std::ofstream(dir / "face.txt") << "not a picture";
  }
  // The games server this run stands in for; pictures come from its host only, as no settings add any.
  std::string gamesHost = "127.0.0.1";
  void SetUp() override {
    Game::SetUp();
    setSettingsPictureHosts({});
    dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games())->server = gamesHost;
  }
  void TearDown() override {
    Game::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::string textureOf(const std::string& path) {
    return find(path)->GetComponent<eng::UITexture>()->texture;
  }
  void settle() {
    ASSERT_TRUE(w->web.waitAnswered(30));
    frames(2);
  }
};

TEST_F(Cards, TheOpponentsPictureIsFetchedAndAFailedFetchKeepsThePlaceholder) {
  support::StageServer server(dir.string());
  ASSERT_GT(server.port(), 0);
  struct Case {
    std::string avatar;
    bool shown;
  } cases[] = {{server.url("/face.png"), true},      {server.url("/face.txt"), false},
               {server.url("/big/face.png"), false}, {server.url("/missing.png"), false},
               {"file:///etc/passwd", false},        {"NULL", false}};
  for (const Case& c : cases) {
    SetUp();
    matchAndConnect();
    receive("USER$Bob^" + c.avatar + "^3^jp^0^0^0");
    settle();
    std::string t = textureOf("UI Root/guestObj/iconTexture");
    EXPECT_EQ(t.rfind("mem:", 0) == 0, c.shown) << c.avatar << " " << t;
    if (!c.shown) {
      EXPECT_EQ(t, "icon_avatar") << c.avatar;
    }
    EXPECT_EQ(textureOf("UI Root/connectPanel/guestObj/guestTexture").rfind("mem:", 0) == 0, c.shown);
  }
}

// A card's picture address is the opponent's to choose: the game fetches only from the games server's
// host (and the settings file's hosts), never through a redirect, and never from this machine or a
// private network unless the games server is there.
TEST_F(Cards, APictureComesOnlyFromAnAllowedHost) {
  support::StageServer server(dir.string());
  ASSERT_GT(server.port(), 0);
  const std::string port = std::to_string(server.port());
  struct Case {
    const char* name;
    std::string gamesHost;
    std::vector<std::string> settingsHosts;
    std::string avatar;
    bool shown;
  } cases[] = {
      {"from the games server's host", "127.0.0.1", {}, server.url("/face.png"), true},
      {"another name of this machine", "127.0.0.1", {}, "http://localhost:" + port + "/face.png", false},
      {"a host hidden behind a user name",
       "127.0.0.1",
       {},
       "http://127.0.0.1@evil.example:" + port + "/face.png",
       false},
      {"through a redirect", "127.0.0.1", {}, server.url("/hop/1/face.png"), false},
      {"this machine, listed, but the games server is elsewhere",
       "games.example",
       {"127.0.0.1"},
       server.url("/face.png"),
       false},
      {"a listed name that leads to this machine",
       "games.example",
       {"localhost"},
       "http://localhost:" + port + "/face.png",
       false},
      {"no games server", "", {}, server.url("/face.png"), false},
      {"a host of the settings file, beside a games server here",
       "127.0.0.2",
       {"localhost"},
       "http://localhost:" + port + "/face.png",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gamesHost = c.gamesHost;
    SetUp();
    setSettingsPictureHosts(c.settingsHosts);
    matchAndConnect();
    receive("USER$Bob^" + c.avatar + "^3^jp^0^0^0");
    settle();
    EXPECT_EQ(textureOf("UI Root/guestObj/iconTexture").rfind("mem:", 0) == 0, c.shown);
  }
}

TEST(PictureHosts, TheSettingsFileAddsBareHostNamesOnly) {
  EXPECT_EQ(pictureHostsFrom(nlohmann::json::parse(R"({"pictureHosts": ["Img.Example.org", "10.0.0.7"]})")),
            (std::vector<std::string>{"img.example.org", "10.0.0.7"}));
  EXPECT_EQ(
      pictureHostsFrom(nlohmann::json::parse(
          R"({"pictureHosts": ["https://img.example.org/", "img.example.org:8080", "", 7, "a b", "[::1]"]})")),
      std::vector<std::string>{});
  EXPECT_EQ(pictureHostsFrom(nlohmann::json::parse(R"({"pictureHosts": "img.example.org"})")),
            std::vector<std::string>{});
}

TEST_F(Cards, OnlyAPngOfASensibleSizeIsKept) {
  EXPECT_NE(eng::putPng("t", kPng), "");
  std::string huge = kPng;
  huge[16] = 1;  // 16.7 million pixels wide
  EXPECT_EQ(eng::putPng("t", huge), "");
  EXPECT_EQ(eng::putPng("t", kPng.substr(0, 20)), "");
  EXPECT_EQ(eng::putPng("t", "GIF89a" + std::string(30, '\0')), "");
}

TEST_F(Cards, RankRowsShowOrHideTheBadgeAndFetchUnlessTheAddressIsNull) {
  eng::GameObject* o = eng::Instantiate(w->findTemplate("rankRow"), find("UI Root/rankPanel/list"));
  auto* row = o->GetComponent<rankList>();
  ASSERT_NE(row, nullptr);
  row->setRank(2, 51, "Carol", 61, "null");
  EXPECT_EQ(row->rankTxt->text, "2");
  EXPECT_EQ(row->scoreTxt->text, "51");
  EXPECT_EQ(row->nameTxt->text, "Carol");
  EXPECT_TRUE(row->levelImg->gameObject->activeSelf());
  EXPECT_EQ(row->levelImg->spriteName, "class_1_1");
  EXPECT_EQ(row->levelImg->color.g, 0);
  EXPECT_EQ(w->web.inFlight(), 0u);
  row->setRank(3, 40, "Dan", -1, "");
  EXPECT_FALSE(row->levelImg->gameObject->activeSelf());
  EXPECT_FALSE(row->levelTxt->gameObject->activeSelf());
  // Any address but "null" is asked for, even an empty one (refused, so nothing changes).
  settle();
  EXPECT_EQ(row->icon->texture, "icon_avatar");
}

TEST_F(Cards, TheRankingButtonOpensThePanelFilledFromThePointsBoard) {
  auto* games = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
  games->addScore("leaderboard_multirank", "Carol", 60);
  games->addScore("leaderboard_multirank", "Dan", 20);
  games->postScore({"submitPoint"}, "leaderboard_multirank", 33);
  bm->showRanking();
  frames(2);
  EXPECT_EQ(xOf("UI Root/rankPanel"), 0);
  eng::GameObject* list = find("UI Root/rankPanel/list");
  ASSERT_EQ(list->childCount(), 3u);
  auto rowText = [&](size_t i, const char* f) { return label(list->GetChild(i)->path() + "/" + f); };
  EXPECT_EQ(rowText(0, "nameTxt"), "Carol");
  EXPECT_EQ(rowText(1, "nameTxt"), "Alice");
  EXPECT_EQ(rowText(1, "scoreTxt"), "33");
  EXPECT_TRUE(list->GetChild(1)->FindChild("me")->activeSelf());
  EXPECT_EQ(rowText(2, "rankTxt"), "3");
  EXPECT_EQ(find("UI Root/rankPanel/myRank")->localPosition.y, -430);
  EXPECT_EQ(label("UI Root/rankPanel/myRank/rankTxt"), "2");
  // Closing empties the list, scrolls back to the top and puts the own row away.
  find("UI Root/rankPanel")->GetComponent<Panel_Rank>()->closeClick();
  frames(1);
  EXPECT_EQ(list->childCount(), 0u);
  EXPECT_EQ(find("UI Root/rankPanel/myRank")->localPosition.y, -1000);
  EXPECT_EQ(xOf("UI Root/rankPanel"), -3500);
}

TEST_F(Cards, ASignInWhileTheLobbyWaitsPutsTheNameOnTheCards) {
  auto* games = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
  games->signOut();
  frames(1);
  // QUICK MATCH asks for the sign-in; the cards were filled before it came.
  bm->matchStart();
  frames(1);
  games->playerName = "Ines";
  games->answerSignIn(true);
  frames(2);
  EXPECT_EQ(label("UI Root/connectPanel/myObj/nameTxt"), "Ines");
  EXPECT_EQ(label("UI Root/menuPanel/myObj/nameTxt"), "Ines");
}

TEST_F(Cards, TheResultCardShowsTheRankOnlyOnceTheOpponentHasPostedItsWin) {
  auto* games = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
  startRound();
  receive("END$win");
  frames(1);
  // Not "1" for the loser before the winner's post is on the board: no rank at all yet.
  EXPECT_EQ(label("UI Root/pausePanel/resultObj/rankTxt"), "\u2026");
  // The winner's post reaches the board after this side's own.
  games->addScore("leaderboard_multirank", "Bob", 3);
  frames(F(1));
  EXPECT_EQ(label("UI Root/pausePanel/resultObj/rankTxt"), "2");
}

}  // namespace
}  // namespace battle
