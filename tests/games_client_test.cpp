// The game's own games-service client against a real quarrow-server on a free loopback port:
// sign-in with the name asked once, the boards with their ranks, achievements, the saved game, and
// a server that goes away and comes back.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "engine/world.h"
#include "services/cover_png.h"
#include "services/network_games.h"
#include "services/service_config.h"
#include "tests/support/server_process.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// Runs the answers that came until `done` holds, for at most a few seconds of real time.
template <class F>
bool pumpUntil(eng::Inbox& inbox, F done, std::chrono::milliseconds limit = 10s) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // Callbacks run here, on the test's own thread, and before `done` is asked, so `done` sees
    // what they have just changed. The limit is real time because the server is another process or
    // thread.
    inbox.deliver();
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// One player's game: its own data folder and client.
struct Game {
  TempDir dir;
  // Declared before `games` and after `dir`, so the client is destroyed first and the inbox and
  // folder outlast it.
  std::shared_ptr<eng::Inbox> inbox = std::make_shared<eng::Inbox>();
  std::unique_ptr<NetworkGames> games;
  int namesAsked = 0;
  std::string nameToGive = "Mira";
  double answerSeconds = 5;
  std::vector<std::string> told;

  // May be called again after games.reset(): the folder stays the same, so the new client finds
  // the account of the last one, as at a real next start. The callbacks keep `this`, so a Game
  // must stay where it is once started.
  void start(uint16_t port, const std::string& host = "127.0.0.1") {
    NetworkGamesOptions o;
    o.dataDir = dir.path();
    o.server = host + ":" + std::to_string(port);
    o.inbox = inbox;
    // Short waits between attempts, so that the tests with a lost connection end within the limit
    // of pumpUntil.
    o.connection.firstRetrySeconds = 0.05;
    o.connection.lastRetrySeconds = 0.2;
    o.connection.answerSeconds = answerSeconds;
    games = std::make_unique<NetworkGames>(o);
    games->setNoAnswerNotice([this](const std::string& text) { told.push_back(text); });
    games->setNamePrompt([this](std::function<void(std::optional<std::string>)> answer) {
      ++namesAsked;
      // Answered within the call, with nameToGive as it is at that moment.
      answer(nameToGive);
    });
  }
  bool signIn() {
    std::optional<bool> result;
    games->authenticate({}, [&](bool ok) { result = ok; });
    // False both for a refused sign-in and for no answer within the limit.
    return pumpUntil(*inbox, [&] { return result.has_value(); }) && *result;
  }
  template <class T, class Call>
  std::optional<T> ask(Call call) {
    // Stays empty only if no answer came. Many calls answer with an optional of their own, so
    // their results have two layers: the outer says that an answer came, the inner that the
    // request succeeded. Hence the checks of the form `page && *page`.
    std::optional<T> out;
    bool answered = false;
    call([&](T v) {
      out = std::move(v);
      answered = true;
    });
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(pumpUntil(*inbox, [&] { return answered; }));
    return out;
  }
};

// Another player, straight on the wire.
void otherPlayer(uint16_t port, const std::string& name, const std::string& board, int64_t score) {
  WireClient c(port);
  c.hello();
  qproto::Writer n;
  n.str(name);
  // Creating the account also signs this connection in, so the score can be posted on it right
  // away.
  ASSERT_EQ(c.call(qproto::msg::CreateAccount, n).status, qproto::Status::Ok);
  qproto::Writer p;
  p.str(board).i64(score);
  ASSERT_EQ(c.call(qproto::msg::PostScore, p).status, qproto::Status::Ok);
}

class GamesClientTest : public ::testing::Test {
 protected:
  // Kept apart from the process: a test can kill the server and start another on the same folder,
  // which then has the same accounts and scores.
  TempDir serverDir;
  std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>(serverDir.path());
};

TEST_F(GamesClientTest, TheNameIsAskedOnceAndTheNextStartSignsInByItself) {
  Game g;
  g.nameToGive = "Ærø 7";
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  EXPECT_EQ(g.namesAsked, 1);
  EXPECT_EQ(g.games->playerDisplayName(), "Ærø 7");
  struct stat st {};
  ASSERT_EQ(stat((g.dir.path() + "/games-accounts.json").c_str(), &st), 0);
  // Only the owner may read or write the file that signs the player in.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The next start of the game: the same account, no question.
  g.games.reset();
  // The second client has nothing from the first but the folder, so the account must come from the
  // file there.
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  EXPECT_EQ(g.namesAsked, 1);
  EXPECT_EQ(g.games->playerDisplayName(), "Ærø 7");

  // A player who cancels the question is not signed in.
  Game other;
  other.start(server->port());
  // Takes the place of the prompt set by start(); an empty answer means that the player cancelled.
  other.games->setNamePrompt([](auto answer) { answer(std::nullopt); });
  EXPECT_FALSE(other.signIn());
  EXPECT_FALSE(other.games->isAuthenticated());
}

TEST_F(GamesClientTest, AServerGivenByItsNameIsLookedUp) {
  Game g;
  g.start(server->port(), "localhost");
  ASSERT_TRUE(g.signIn());
  EXPECT_EQ(g.games->playerDisplayName(), "Mira");
  // A name nobody knows: the sign-in fails, and the client goes without waiting for the look-up.
  Game nowhere;
  // The ending .invalid is reserved and never resolves, so this does not depend on the network the
  // test runs in.
  nowhere.start(server->port(), "nosuchhost.invalid");
  EXPECT_FALSE(nowhere.signIn());
}

TEST_F(GamesClientTest, BoardsRankTiesAndKeepThePlayersRowInView) {
  const std::string board = "leaderboard_classic_rank";
  otherPlayer(server->port(), "Ann", board, 500);
  otherPlayer(server->port(), "Bo", board, 300);
  otherPlayer(server->port(), "Cy", board, 300);
  otherPlayer(server->port(), "Di", board, 100);
  Game g;
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  // The posts are not waited for. The page asked for after them must already count them, so
  // requests have to take effect in the order they were sent.
  g.games->postScore({}, board, 300);
  g.games->postScore({}, board, 200);  // lower: the best stays 300
  g.games->postScore({}, "leaderboard_arcade_rank", 42);

  auto page =
      g.ask<std::optional<LeaderboardPage>>([&](auto done) { g.games->loadTopScores({}, board, 100, done); });
  ASSERT_TRUE(page && *page);
  struct Row {
    int rank;
    std::string name;
    int64_t score;
    bool me;
  };
  // Equal scores share a rank and the next one skips: three players with 300 are all second, and
  // 100 has four better scores before it, so it is fifth.
  std::vector<Row> want = {{1, "Ann", 500, false},
                           {2, "Bo", 300, false},
                           {2, "Cy", 300, false},
                           {2, "Mira", 300, true},
                           {5, "Di", 100, false}};
  ASSERT_EQ((*page)->top.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const LeaderboardRow& r = (*page)->top[i];
    EXPECT_EQ(r.rank, want[i].rank) << i;
    EXPECT_EQ(r.displayName, want[i].name) << i;
    EXPECT_EQ(r.score, want[i].score) << i;
    EXPECT_EQ(r.isPlayer, want[i].me) << i;
  }
  ASSERT_TRUE((*page)->player);
  EXPECT_EQ((*page)->player->rank, 2);
  EXPECT_EQ((*page)->player->score, 300);

  // Only two rows: the top one, and the player-centred one whose window starts at the player.
  auto top =
      g.ask<std::optional<LeaderboardPage>>([&](auto done) { g.games->loadTopScores({}, board, 2, done); });
  ASSERT_TRUE(top && *top);
  EXPECT_EQ((*top)->top.size(), 2u);
  // Mira is not among the two rows sent, Ann and Bo, so her own row has to come separately, with
  // her rank on the whole board.
  ASSERT_TRUE((*top)->player);
  EXPECT_EQ((*top)->player->rank, 2);
  auto rank =
      g.ask<std::optional<int>>([&](auto done) { g.games->loadPlayerCenteredScores({}, board, 1, done); });
  ASSERT_TRUE(rank && *rank);
  EXPECT_EQ(**rank, 2);
  auto arcade = g.ask<std::optional<int>>(
      [&](auto done) { g.games->loadPlayerCenteredScores({}, "leaderboard_arcade_rank", 1, done); });
  ASSERT_TRUE(arcade && *arcade);
  EXPECT_EQ(**arcade, 1);
  // A board the server does not have is a failure, not a crash.
  auto none =
      g.ask<std::optional<LeaderboardPage>>([&](auto done) { g.games->loadTopScores({}, "nope", 10, done); });
  // An answer came, but it holds no page: the outer optional is set and the inner one is empty.
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

// A new display name is the one every other player sees from then on, and the one the next start
// signs in with; a name the server refuses (or one asked for signed out) changes nothing and says why.
TEST_F(GamesClientTest, ANewDisplayNameIsWhatOthersSeeAndWhatTheNextStartHas) {
  const std::string board = "leaderboard_classic_rank";
  Game g;
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  g.games->postScore({}, board, 300);
  auto rename = [&](const std::string& name) {
    return g.ask<std::string>([&](auto done) { g.games->setDisplayName({}, name, done); });
  };
  // An empty text means success; anything else is the reason for the refusal.
  EXPECT_EQ(rename("Mira K"), std::optional<std::string>(""));
  EXPECT_EQ(g.games->playerDisplayName(), "Mira K");

  // No name at all, a control character, and one too long at 17 characters.
  for (const std::string& bad : {std::string(), std::string("Mira\x01"), std::string(17, 'M')}) {
    SCOPED_TRACE(bad);
    std::optional<std::string> why = rename(bad);
    ASSERT_TRUE(why);
    EXPECT_FALSE(why->empty());
    EXPECT_EQ(g.games->playerDisplayName(), "Mira K");
  }

  Game other;
  other.nameToGive = "Bo";
  other.start(server->port());
  ASSERT_TRUE(other.signIn());
  auto page = other.ask<std::optional<LeaderboardPage>>(
      [&](auto done) { other.games->loadTopScores({}, board, 10, done); });
  ASSERT_TRUE(page && *page);
  ASSERT_EQ((*page)->top.size(), 1u);
  // The score was posted as "Mira", before the change, so a board shows the name the account has
  // now and not the one at the time of the post.
  EXPECT_EQ((*page)->top[0].displayName, "Mira K");

  g.games.reset();
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  EXPECT_EQ(g.games->playerDisplayName(), "Mira K");
  // The new name came with the sign-in, without another question.
  EXPECT_EQ(g.namesAsked, 1);

  g.games->signOut();
  std::optional<std::string> why = rename("Mira L");
  ASSERT_TRUE(why);
  EXPECT_FALSE(why->empty()) << "signed out";
}

TEST_F(GamesClientTest, EachOfTheGamesFourBoardsKeepsItsOwnScores) {
  const ServiceConfig ids;
  const std::string boards[] = {ids.leaderBoardId, ids.allLeaderBoardId, ids.allPointBoardId,
                                ids.arcadeLeaderBoardId};
  Game g;
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  // A different score for each board: if two ids led to the same one, the higher score would show
  // up under both and the checks below would fail.
  for (int i = 0; i < 4; ++i) g.games->postScore({}, boards[i], 1000 + i);
  for (int i = 0; i < 4; ++i) {
    auto page = g.ask<std::optional<LeaderboardPage>>(
        [&](auto done) { g.games->loadTopScores({}, boards[i], 10, done); });
    ASSERT_TRUE(page && *page) << boards[i];
    ASSERT_EQ((*page)->top.size(), 1u) << boards[i];
    EXPECT_EQ((*page)->top[0].score, 1000 + i) << boards[i];
  }
}

TEST_F(GamesClientTest, AchievementsUnlockOnceAndCountTheirSteps) {
  Game g;
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  // True only for the call that unlocks the achievement, so a repeated report gives false, just
  // like a refused one.
  auto unlock = [&](const std::string& id) {
    return *g.ask<bool>([&](auto done) { g.games->reportProgress({}, id, 100.0, done); });
  };
  auto step = [&](const std::string& id) {
    return *g.ask<bool>([&](auto done) { g.games->incrementAchievement({}, id, 1, done); });
  };
  EXPECT_TRUE(unlock("achievement_line4x10"));
  EXPECT_FALSE(unlock("achievement_line4x10"));  // already
  EXPECT_FALSE(step("achievement_line4x10"));    // one-shot: refused
  // Steps 1 to 29 leave it locked, the 30th unlocks it, and the 31st gives false and does not
  // raise the count.
  for (int i = 1; i < 30; ++i) ASSERT_FALSE(step("achievement_line1x30")) << i;
  EXPECT_TRUE(step("achievement_line1x30"));
  EXPECT_FALSE(step("achievement_line1x30"));
  EXPECT_FALSE(step("achievement_line1x100"));

  auto states = g.ask<std::optional<std::vector<AchievementState>>>([&](auto done) {
    g.games->loadAchievements({},
                              {"achievement_line4x10", "achievement_line1x30", "achievement_line1x100",
                               "achievement_score_1000", "no_such"},
                              done);
  });
  ASSERT_TRUE(states && *states);
  const auto& s = **states;
  // One state for each id asked for, in the order asked; the unknown id comes back as locked and
  // does not fail the whole request.
  ASSERT_EQ(s.size(), 5u);
  EXPECT_TRUE(s[0].unlocked);
  EXPECT_EQ(s[0].totalSteps, 0);
  EXPECT_TRUE(s[1].unlocked);
  EXPECT_EQ(s[1].steps, 30);
  EXPECT_EQ(s[1].totalSteps, 30);
  EXPECT_FALSE(s[2].unlocked);
  EXPECT_EQ(s[2].steps, 1);
  EXPECT_EQ(s[2].totalSteps, 100);
  EXPECT_FALSE(s[3].unlocked);
  EXPECT_EQ(s[4].id, "no_such");
  EXPECT_FALSE(s[4].unlocked);
}

TEST_F(GamesClientTest, TheSavedGameComesBackByteForByte) {
  Game g;
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  // The cover strip of a 720 px wide screen, and a record with every byte value.
  CoverImage cover;
  cover.width = 720;
  // 240 + 72 = 312 rows, which is the height expected when the cover comes back.
  cover.height = 720 / 3 + 720 / 10;
  cover.rgb.resize(static_cast<size_t>(cover.width) * cover.height * 3);
  // A row has 720 * 3 = 2160 bytes, so i / 2160 is the row number. Neighbouring rows differ, and
  // rows that were swapped or shifted by one would be noticed.
  for (size_t i = 0; i < cover.rgb.size(); ++i) cover.rgb[i] = static_cast<uint8_t>(i * 7 + i / 2160);
  std::vector<uint8_t> data;
  // Runs through all 256 values more than eleven times; the zero bytes would cut the record short
  // if it were treated as a C string.
  for (int i = 0; i < 3000; ++i) data.push_back(static_cast<uint8_t>(i % 256));
  auto committed = g.ask<bool>(
      [&](auto done) { g.games->commitSavedGame({}, "SAVE_GAME", "SAVE_GAME", cover, data, done); });
  EXPECT_TRUE(committed && *committed);

  auto list = g.ask<std::optional<std::vector<SavedGameInfo>>>(
      [&](auto done) { g.games->listSavedGames({}, 1, done); });
  ASSERT_TRUE(list && *list);
  ASSERT_EQ((*list)->size(), 1u);
  const SavedGameInfo& info = (*list)->front();
  EXPECT_EQ(info.name, "SAVE_GAME");
  EXPECT_EQ(info.description, "SAVE_GAME");
  EXPECT_EQ(info.cover.width, 720);
  EXPECT_EQ(info.cover.height, 312);
  // PNG loses nothing, so the pixels must match exactly.
  EXPECT_EQ(info.cover.rgb, cover.rgb);
  EXPECT_GT(info.modifiedUnixSeconds, 1600000000);

  auto read = g.ask<std::optional<std::vector<uint8_t>>>(
      [&](auto done) { g.games->readSavedGame({}, "SAVE_GAME", done); });
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, data);

  // A second commit replaces the one saved game; with no cover it has none.
  auto again = g.ask<bool>([&](auto done) {
    g.games->commitSavedGame({}, "SAVE_GAME", "SAVE_GAME", {}, {1, 2}, done);
  });
  EXPECT_TRUE(again && *again);
  list = g.ask<std::optional<std::vector<SavedGameInfo>>>(
      [&](auto done) { g.games->listSavedGames({}, 1, done); });
  ASSERT_TRUE(list && *list);
  // Still one game: a commit under the same name replaces the old one and adds none.
  ASSERT_EQ((*list)->size(), 1u);
  EXPECT_TRUE((*list)->front().cover.empty());
}

TEST(CoverPng, RefusesDamagedPictures) {
  CoverImage img;
  img.width = 3;
  img.height = 2;
  img.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::string png = encodeCoverPng(img);
  auto back = decodeCoverPng(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgb, img.rgb);
  std::string flipped = png;
  // One changed bit is enough, since each PNG chunk carries a checksum over its type and data.
  flipped[png.size() / 2] ^= 0x40;
  EXPECT_FALSE(decodeCoverPng(flipped));
  // A PNG ends with a 12-byte closing chunk; without the last five bytes its checksum and a letter
  // of its type are missing.
  EXPECT_FALSE(decodeCoverPng(png.substr(0, png.size() - 5)));
  EXPECT_FALSE(decodeCoverPng("not a picture"));
  EXPECT_FALSE(decodeCoverPng(png, 2));  // wider than allowed
}

// Any encoder's PNG is read (here Cairo's: RGBA, its rows filtered), and a header that claims more than
// a cover may be is refused before anything that size is made.
TEST(CoverPng, ReadsOtherEncodersAndRefusesHugeHeaders) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 4);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0.5, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int n) {
        // Cairo hands over the file piece by piece, so each piece is appended to the text passed
        // as the closure.
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  auto img = decodeCoverPng(png);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 5);
  EXPECT_EQ(img->height, 4);
  EXPECT_EQ(img->rgb[0], 255);
  // Half of 255 is 127.5, which an encoder may round either way.
  EXPECT_NEAR(img->rgb[1], 128, 1);
  EXPECT_EQ(img->rgb[2], 0);

  // The header rewritten to 100000 x 100000 pixels, with a right CRC.
  std::string huge = png;
  // Width and height start at bytes 16 and 20, after the 8-byte signature and the chunk's length
  // and type. They are stored with the high byte first, so the shifts go 24, 16, 8, 0.
  for (size_t at : {16u, 20u}) {
    const uint32_t side = 100000;
    for (int k = 0; k < 4; ++k) huge[at + k] = static_cast<char>(side >> (24 - 8 * k));
  }
  // The checksum covers the 4 bytes of the type and the 13 of the header, from byte 12 on, and is
  // stored right behind them at 29. With a matching one, the refusal must come from the size
  // itself.
  const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
  for (int k = 0; k < 4; ++k) huge[29 + k] = static_cast<char>(crc >> (24 - 8 * k));
  EXPECT_FALSE(decodeCoverPng(huge));
  EXPECT_FALSE(decodeCoverPng(png, 4));  // five wide
}

TEST_F(GamesClientTest, AServerThatGoesAwayAndComesBack) {
  Game g;
  g.start(server->port());
  ASSERT_TRUE(g.signIn());
  // Noted before the server is stopped, because the client only knows this port and the next
  // server must listen on it.
  const uint16_t port = server->port();
  // SIGKILL leaves the server no time to say goodbye, so the client has to notice the lost
  // connection by itself.
  server->stop(SIGKILL);
  EXPECT_TRUE(pumpUntil(*g.inbox, [&] { return !g.games->isAuthenticated(); }));
  // Asked while the server is away: answered, negatively.
  auto whileAway = g.ask<std::optional<LeaderboardPage>>(
      [&](auto done) { g.games->loadTopScores({}, "leaderboard_classic_rank", 10, done); });
  ASSERT_TRUE(whileAway);
  EXPECT_FALSE(*whileAway);

  // The new process is started before the old object is let go, so the old one must have been
  // stopped already or the port would still be taken.
  server = std::make_unique<ServerProcess>(serverDir.path(), port);
  // Nobody calls signIn() here: the client connects and signs in again by itself, with the stored
  // account and no question.
  EXPECT_TRUE(pumpUntil(*g.inbox, [&] { return g.games->isAuthenticated(); }));
  EXPECT_EQ(g.namesAsked, 1);
  g.games->postScore({}, "leaderboard_classic_rank", 77);
  auto rank = g.ask<std::optional<int>>(
      [&](auto done) { g.games->loadPlayerCenteredScores({}, "leaderboard_classic_rank", 1, done); });
  ASSERT_TRUE(rank && *rank);
  EXPECT_EQ(**rank, 1);

  // Signed out by the player: it stays out when the connection comes back.
  g.games->signOut();
  server->stop(SIGKILL);
  server = std::make_unique<ServerProcess>(serverDir.path(), port);
  EXPECT_TRUE(pumpUntil(*g.inbox, [&] { return g.games->connected(); }));
  EXPECT_FALSE(g.games->isAuthenticated());
}

// --- servers that misbehave: a stand-in on loopback that withholds answers or says goodbye

using Frames = std::vector<std::string>;

// Answers the greeting and pings, and whatever else `answers` lets through.
StandInServer::OnFrame answering(std::function<bool(uint16_t type)> answers) {
  // The greeting has to be answered or the client never counts as connected. For a frame held
  // back, the empty list sends nothing.
  return [answers](const qproto::Frame& f) -> Frames {
    if (f.type == qproto::msg::Hello || f.type == qproto::msg::Ping || answers(f.type))
      return {StandInServer::reply(f)};
    return {};
  };
}

// Empties the record as it counts, so a second call in the same test would miss the lines counted
// by the first.
int logsWith(eng::World& w, const std::string& part) {
  int n = 0;
  for (auto& e : w.takeEvents())
    if (e.contains("log") && e["log"].get<std::string>().find(part) != std::string::npos) ++n;
  return n;
}

TEST(GamesClientHostileServer, AnUnansweredRequestTimesOutTellsThePlayerAndConnectsAgain) {
  eng::World w;
  w.recordEvents = true;
  // Only the request for a new account gets no answer, so connecting works and each sign-in hangs.
  StandInServer server(answering([](uint16_t t) { return t != qproto::msg::CreateAccount; }));
  Game g;
  // Set before start(), which copies it into the options; the log line looked for below names the
  // same 0.3 s.
  g.answerSeconds = 0.3;
  g.start(server.port());
  ASSERT_TRUE(pumpUntil(*g.inbox, [&] { return g.games->connected(); }));
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    // Every press gets its answer, not only a log line.
    EXPECT_FALSE(g.signIn());
    // Waits for the new connection, so that the next press meets a connected client again and not
    // one still between attempts.
    EXPECT_TRUE(pumpUntil(*g.inbox, [&] { return g.games->connected(); })) << "connected again";
  }
  EXPECT_EQ(g.told, (std::vector<std::string>{NetworkGames::kNoAnswer, NetworkGames::kNoAnswer}));
  // The first connection and a new one after each of the two presses.
  EXPECT_GE(server.accepted(), 3);
  EXPECT_GE(logsWith(w, "connection lost (no answer to a request in 0.3 s)"), 2);
  EXPECT_FALSE(g.games->isAuthenticated());
}

TEST(GamesClientHostileServer, AGreetingNeverAnsweredIsTriedAgainWithBackOff) {
  eng::World w;
  w.recordEvents = true;
  StandInServer server([](const qproto::Frame&) { return Frames{}; });
  Game g;
  g.answerSeconds = 0.2;
  g.start(server.port());
  // A third connection means that two greetings have already run out of time, which gives the two
  // log lines expected below.
  EXPECT_TRUE(pumpUntil(*g.inbox, [&] { return server.accepted() >= 3; }));
  EXPECT_FALSE(g.games->connected());
  EXPECT_FALSE(g.signIn());
  EXPECT_GE(logsWith(w, "no answer to the greeting"), 2);
  // Told once while it stays silent, not at every attempt.
  EXPECT_EQ(g.told, std::vector<std::string>{NetworkGames::kNoAnswer});
}

TEST(GamesClientHostileServer, AGoodbyeClosesTheConnectionAndWhatFollowsItIsNotRead) {
  eng::World w;
  w.recordEvents = true;
  StandInServer server([](const qproto::Frame& f) -> Frames {
    if (f.type != qproto::msg::Hello) return {};
    Frames out{StandInServer::reply(f)};
    qproto::Writer bye;
    bye.u8(static_cast<uint8_t>(qproto::ByeReason::ShuttingDown)).str("going down");
    // The 2000 goodbyes follow the greeting's reply in one go, so many are probably still unread
    // when the client acts on the first.
    for (int i = 0; i < 2000; ++i) out.push_back(StandInServer::notice(qproto::msg::Bye, bye.data()));
    return out;
  });
  Game g;
  g.start(server.port());
  // A goodbye is not final: the client closes its side and comes back later, which the second
  // accepted connection shows.
  EXPECT_TRUE(pumpUntil(*g.inbox, [&] { return server.accepted() >= 2 && server.closedByClient() >= 1; }));
  // The client goes first so that no new lines arise, then the answers still waiting are run; only
  // after that is the count complete.
  g.games.reset();
  g.inbox->deliver();
  // One line for each connection, however many notices came on it.
  EXPECT_LE(logsWith(w, "goodbye"), server.accepted());
}

}  // namespace
