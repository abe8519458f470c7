// quarrow-server's connection rules against the real program on a free loopback port: Hello,
// accounts and sign-in, and hostile peers that must lose their own connection and nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "server/embedded_server.h"
#include "server/protocol/display_name.h"
#include "server/store/database.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using qproto::ByeReason;
using qproto::Status;
namespace msg = qproto::msg;

// The body of an Ok CreateAccount reply, in wire order. The token is raw bytes that signIn sends
// back unchanged, and the id is what leaderboard entries carry.
struct Created {
  std::string token;
  int64_t id = 0;
  std::string name;
};

// Needs a connection that has already said Hello. Fields must be read in the order they are sent,
// and done() fails the test if the reply holds more than these three. The checks are EXPECTs, so a
// refused name is reported but the function still returns.
Created createAccount(WireClient& c, const std::string& name) {
  qproto::Writer w;
  w.str(name);
  Reply r = c.call(msg::CreateAccount, w);
  EXPECT_EQ(r.status, Status::Ok) << name;
  qproto::Reader b = r.reader();
  Created out;
  out.token = b.bytes(64);
  out.id = static_cast<int64_t>(b.u64());
  out.name = b.str(64);
  EXPECT_TRUE(b.done());
  return out;
}

// Returns the whole reply, so a caller can check a refusal or go on to read the id and name from
// an Ok body.
Reply signIn(WireClient& c, const std::string& token) {
  qproto::Writer w;
  w.bytes(token);
  return c.call(msg::SignIn, w);
}

// A full round trip: it shows that this connection is still open and still being served.
bool pingOk(WireClient& c) {
  return c.call(msg::Ping).status == Status::Ok;
}

// A file that cannot be opened gives an empty string, so joining the database with a write-ahead
// file that may be absent still works.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ServerTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Declared after dir because its initializer needs the path, and because members are destroyed
  // in reverse: the server goes before its directory does. Each test gets a new fixture and so a
  // new database.
  std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>(dir.path());
};

TEST_F(ServerTest, AccountIsCreatedOnceAndFoundByItsTokenOnly) {
  WireClient a(server->port());
  a.hello();
  // Nothing that needs an account works before it, and the connection stays.
  qproto::Writer post;
  // The same post is sent twice, so the account is the one thing that differs between the refusal
  // and the Ok.
  post.str("leaderboard_classic_rank").i64(10);
  EXPECT_EQ(a.call(msg::PostScore, post).status, Status::NotSignedIn);
  Created acc = createAccount(a, "Mira 7");
  ASSERT_EQ(acc.token.size(), qproto::kTokenBytes);
  EXPECT_GT(acc.id, 0);
  EXPECT_EQ(acc.name, "Mira 7");
  // Creating the account also signs this connection in; no SignIn was sent.
  EXPECT_EQ(a.call(msg::PostScore, post).status, Status::Ok);

  // A second connection presents the token while the first is still open, and must get the same id
  // and name.
  WireClient b(server->port());
  b.hello();
  Reply r = signIn(b, acc.token);
  ASSERT_EQ(r.status, Status::Ok);
  qproto::Reader rb = r.reader();
  EXPECT_EQ(static_cast<int64_t>(rb.u64()), acc.id);
  EXPECT_EQ(rb.str(64), "Mira 7");

  // One flipped bit keeps the length right, so this token fails on lookup; "short" below has the
  // wrong length. Both get the same status.
  std::string wrong = acc.token;
  wrong[0] = static_cast<char>(wrong[0] ^ 1);
  WireClient c(server->port());
  c.hello();
  EXPECT_EQ(signIn(c, wrong).status, Status::UnknownToken);
  EXPECT_EQ(signIn(c, "short").status, Status::UnknownToken);
  EXPECT_TRUE(pingOk(c));

  // Only the token's hash is stored.
  server->stop(SIGTERM);
  // SQLite may still hold recent pages in the -wal file, so both files are searched.
  std::string stored =
      fileBytes(dir.path() + "/quarrow-server.db") + fileBytes(dir.path() + "/quarrow-server.db-wal");
  // Finding the name proves that the account really is in the bytes read. Without it, the search
  // for the token would also pass on an empty read.
  EXPECT_NE(stored.find("Mira 7"), std::string::npos);
  EXPECT_EQ(stored.find(acc.token), std::string::npos);
}

TEST_F(ServerTest, NamesThatLookEmptyOrHideCharactersAreRefusedOnTheWire) {
  // The game's dialog refuses these too; a client of its own must not get past the server with them.
  for (const char* name : {"\u3164", "\u2003\u2003", "Ann\u061C", "\u00A0Bob", "\u2800", "\u0301"}) {
    WireClient c(server->port());
    c.hello();
    qproto::Writer w;
    w.str(name);
    EXPECT_EQ(c.call(msg::CreateAccount, w).status, Status::BadRequest) << name;
  }
}

TEST_F(ServerTest, WrongTokensAndRefusedNamesEndTheConnectionAfterFive) {
  WireClient c(server->port());
  c.hello();
  qproto::Writer bad;
  // A refused name counts towards the same limit as a wrong token: this is failure one, and the
  // three sign-ins below are two to four, each still answered.
  bad.str("tab\there");
  EXPECT_EQ(c.call(msg::CreateAccount, bad).status, Status::BadRequest);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(signIn(c, std::string(32, 'x')).status, Status::UnknownToken);
  qproto::Writer w;
  w.bytes(std::string(32, 'y'));
  // The fifth failure is sent without waiting for a reply, since the Bye is what has to come.
  c.send(msg::SignIn, w);
  EXPECT_EQ(c.waitForBye(), ByeReason::TooManyFailures);
}

TEST(DisplayName, FollowsTheRules) {
  struct Case {
    const char* name;
    bool ok;
  };
  const Case cases[] = {
      {"A", true},
      {"Ærøskøbing", true},
      {"프로게이머", true},
      {"ゲーマー 1", true},
      {"O'Brien-Smith!?", true},
      {"0123456789abcdef", true},                  // 16 characters
      {"가나다라마바사아자차카타파하가나", true},  // 16 characters of 3 bytes
      {"0123456789abcdefg", false},                // 17
      {"", false},
      {"   ", false},
      {" lead", false},
      {"tab\there", false},
      {"del\x7f", false},
      {"nl\n", false},
      {"\xc2\x85"
       "next",
       false},  // C1 control
      {"\xe2\x80\xae"
       "evil",
       false},  // right-to-left override
      {"zero\xe2\x80\x8bwidth", false},
      {"card^split", false},
      {"cash$", false},
      {"\xff\xfe", false},      // not UTF-8
      {"\xc0\xaf", false},      // overlong
      {"\xed\xa0\x80", false},  // a surrogate
      // What draws nothing or steers the text: format characters and a direction mark, ignorable
      // fillers, blanks of other kinds at an end or alone, and accents with nothing under them.
      {"Ann\u061C", false},
      {"Ann\u00ADa", false},
      {"A\u180Eb", false},
      {"Ann\U0001D173", false},
      {"Ann\u17B4", false},
      {"\u3000Ann", false},
      {"Ann\u00A0", false},
      {"\u2003\u2003", false},
      {"\u3164", false},
      {"\u115F\u1160", false},
      {"\u2800", false},
      {"\u2800Ann", false},
      {"\u0301\u0301", false},
      {"\u0301a", false},
      {"\uFFFD", false},
      {"Ann\uFE0F", false},   // a variation selector
      {"\U000E0041", false},  // a tag
      {"\uE000", false},      // private use
      {"\u0378", false},      // unassigned
      // Blanks inside, accents on letters, and the ideographic blank between words stay.
      {"Ann Bo", true},
      {"Cafe\u0301", true},
      {"e\u0301", true},
      {"山田\u3000太郎", true},
      {"\u0928\u092E\u0938\u094D\u0924\u0947", true},  // Devanagari with its vowel signs
  };
  for (const Case& c : cases) EXPECT_EQ(qproto::displayNameProblem(c.name).empty(), c.ok) << c.name;
  // The dialog trims blanks of every kind before it checks.
  EXPECT_EQ(qproto::trimDisplayName("\u3000\u00A0Ann Bo \u2003"), "Ann Bo");
  EXPECT_EQ(qproto::trimDisplayName("\u2003\u2003"), "");
}

// Each hostile frame closes its own connection, with the right notice; a signed-in player on
// another connection goes on being served.
TEST_F(ServerTest, BadFramesCloseOnlyTheirOwnConnection) {
  WireClient good(server->port());
  good.hello();
  createAccount(good, "Steady");

  // Builds the Hello frame by hand, so that the version and the name can be wrong.
  auto hello = [](uint16_t version, const std::string& name) {
    qproto::Writer w;
    w.u16(version).str(name);
    return qproto::encodeFrame(msg::Hello, 1, w.data());
  };
  // Sends a length prefix with no body behind it. The server has to refuse on the number alone; if
  // it waited for the bytes, no Bye would come.
  auto lengthOnly = [](uint32_t len) {
    qproto::Writer w;
    w.u32(len);
    return w.take();
  };
  // Cases that test a later frame put this first, so that the missing Hello is not what ends the
  // connection.
  const std::string okHello = hello(qproto::kProtocolVersion, "x");
  struct Case {
    const char* what;
    std::string bytes;
    ByeReason reason;
  };
  const Case cases[] = {
      {"a frame claiming 5 MiB", lengthOnly(5u << 20), ByeReason::TooLarge},
      {"an 8 KiB frame before sign-in", okHello + qproto::encodeFrame(msg::Ping, 2, std::string(8192, 'a')),
       ByeReason::TooLarge},
      {"a length shorter than the header", lengthOnly(3) + "abc", ByeReason::ProtocolError},
      {"bad UTF-8 in a text", hello(qproto::kProtocolVersion, "\xc3\x28"), ByeReason::ProtocolError},
      {"a text longer than its field", hello(qproto::kProtocolVersion, std::string(65, 'n')),
       ByeReason::ProtocolError},
      {"anything before Hello", qproto::encodeFrame(msg::Ping, 1, ""), ByeReason::ProtocolError},
      {"an unknown type", okHello + qproto::encodeFrame(0x7777, 2, ""), ByeReason::ProtocolError},
      {"bytes left over", okHello + qproto::encodeFrame(msg::Ping, 2, "zz"), ByeReason::ProtocolError},
      {"a body cut short",
       okHello + qproto::encodeFrame(msg::CreateAccount, 2,
                                     "\x00\x05"
                                     "ab"),
       ByeReason::ProtocolError},
      {"a reply sent to the server", okHello + qproto::encodeFrame(msg::Ping | qproto::kReplyBit, 2, ""),
       ByeReason::ProtocolError},
      {"a second Hello", okHello + okHello, ByeReason::ProtocolError},
      {"another protocol version", hello(99, "future"), ByeReason::WrongVersion},
  };
  // Every case gets a fresh connection, since the one before was closed. The ping on the signed-in
  // connection follows each case, so a failure names the frame that did the damage.
  for (const Case& c : cases) {
    WireClient bad(server->port());
    bad.sendRaw(c.bytes);
    EXPECT_EQ(bad.waitForBye(), c.reason) << c.what;
    EXPECT_TRUE(bad.closedByPeer()) << c.what;
    EXPECT_TRUE(pingOk(good)) << "after " << c.what;
  }
  // A frame too big even for a signed-in player.
  WireClient big(server->port());
  big.hello();
  createAccount(big, "Big");
  // One byte over the largest frame, and again just the length. The account matters here: before
  // sign-in, an 8 KiB frame is already too large.
  big.sendRaw(lengthOnly(qproto::kMaxFrame + 1));
  EXPECT_EQ(big.waitForBye(), ByeReason::TooLarge);
  EXPECT_TRUE(pingOk(good));
}

TEST_F(ServerTest, AFloodIsCutOffAndOthersAreServed) {
  WireClient good(server->port());
  good.hello();
  WireClient flood(server->port());
  flood.hello();
  std::string burst;
  // All 2000 pings are joined into one write, so they arrive as fast as the connection carries
  // them.
  for (int i = 0; i < 2000; ++i) burst += qproto::encodeFrame(msg::Ping, static_cast<uint32_t>(i + 2), "");
  flood.sendRaw(burst);
  EXPECT_EQ(flood.waitForBye(), ByeReason::RateLimit);
  EXPECT_TRUE(pingOk(good));
}

TEST_F(ServerTest, AThousandIdleConnectionsLeaveRoomForPlayers) {
  std::vector<std::unique_ptr<WireClient>> idle;
  // These never say Hello. The vector keeps them open on the client's side until the test ends.
  for (int i = 0; i < 1000; ++i) idle.push_back(std::make_unique<WireClient>(server->port()));
  WireClient player(server->port());
  player.hello();
  Created acc = createAccount(player, "Patient");
  qproto::Writer post;
  post.str("leaderboard_arcade_rank").i64(500);
  EXPECT_EQ(player.call(msg::PostScore, post).status, Status::Ok);
  EXPECT_TRUE(server->running());
}

// Time-outs and the connection cap, on a server in this process with short limits.
TEST(ServerLimits, SilentPeersAreTimedOutAndAFullServerSaysSo) {
  TempDir dir;
  qsrv::Limits limits;
  // The two limits differ because they cover different silences: before Hello, and after it. Both
  // end with the same IdleTimeout notice.
  limits.helloTimeout = std::chrono::milliseconds(200);
  limits.idleTimeout = std::chrono::milliseconds(400);
  limits.maxConnections = 3;
  qsrv::EmbeddedServer server(qsrv::databasePathIn(dir.path()), qsrv::defaultGamesConfig(), 0, limits);

  {
    // Never says Hello, so the 200 ms limit applies. The next client does say Hello and gets a
    // ping answered, so the 400 ms limit is the one that ends it.
    WireClient silent(server.port());
    EXPECT_EQ(silent.waitForBye(std::chrono::seconds(3)), ByeReason::IdleTimeout);
    WireClient quiet(server.port());
    quiet.hello();
    EXPECT_TRUE(pingOk(quiet));
    EXPECT_EQ(quiet.waitForBye(std::chrono::seconds(3)), ByeReason::IdleTimeout);
  }
  // Their sessions end as soon as the peers hang up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  // Fills all three places. These clients fall under the 400 ms idle limit too, so the steps down
  // to the last ping must stay quick.
  std::vector<std::unique_ptr<WireClient>> three;
  for (int i = 0; i < 3; ++i) {
    three.push_back(std::make_unique<WireClient>(server.port()));
    three.back()->hello();
  }
  // Turned away without having sent anything, while the first of the three goes on being served.
  WireClient fourth(server.port());
  EXPECT_EQ(fourth.waitForBye(), ByeReason::ServerFull);
  EXPECT_TRUE(pingOk(*three.front()));
}

}  // namespace

namespace {

// Score posts stream in from a few players while the server is killed outright: after a restart
// every score it acknowledged is there, and the database passes its integrity check.
TEST(ServerDurability, EveryAcknowledgedScoreSurvivesSIGKILL) {
  // Shared by the killed server, the direct database check and the restarted server, so it must
  // outlive them all.
  TempDir dir;
  // A stream faster than a player's frame rate allows.
  const std::vector<std::string> fast = {"--frame-rate", "100000"};
  auto server = std::make_unique<ServerProcess>(dir.path(), 0, fast);
  constexpr int kPlayers = 4;
  // Atomic because the main thread reads the counts while the posters write them. The ids can be
  // plain: each thread writes its own slot, and they are read after the join.
  std::vector<std::atomic<int64_t>> acked(kPlayers);
  std::vector<int64_t> ids(kPlayers, 0);
  std::vector<std::thread> posters;
  for (int p = 0; p < kPlayers; ++p) {
    // p is captured by value because the loop changes it. The rest is captured by reference, and
    // join() runs before any of it goes away.
    posters.emplace_back([&, p] {
      try {
        WireClient c(server->port());
        c.hello();
        ids[p] = createAccount(c, "P" + std::to_string(p)).id;
        // Scores rise by one, so a player's best is also the latest one posted. The loop has no
        // end of its own: a refusal or the server's death stops it.
        for (int64_t score = 1;; ++score) {
          qproto::Writer w;
          w.str("leaderboard_classic_rank").i64(score);
          if (c.call(msg::PostScore, w).status != Status::Ok) return;
          // Set after the Ok arrives, so the count never runs ahead of what the server has
          // confirmed.
          acked[p] = score;
        }
      } catch (const std::exception&) {
        // The server died under this player: what was acknowledged is counted.
      }
    });
  }
  // Killed in the middle of the stream, once every player has had a few hundred posts acknowledged.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto fewest = [&] {
    int64_t m = INT64_MAX;
    for (auto& a : acked) m = std::min<int64_t>(m, a);
    return m;
  };
  // The slowest player decides. If 300 is not reached in 30 seconds the test goes on, and the
  // check on acked at the end fails instead of the test hanging.
  while (fewest() < 300 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The kill has to come before the joins, because the posters run until their connection fails.
  server->stop(SIGKILL);
  for (auto& t : posters) t.join();

  {
    // Opened before a new server touches the files, and closed by the block's end before that
    // server starts.
    qsrv::Database db(qsrv::databasePathIn(dir.path()));
    EXPECT_EQ(db.integrityCheck(), "ok");
  }
  server = std::make_unique<ServerProcess>(dir.path());
  WireClient reader(server->port());
  reader.hello();
  createAccount(reader, "Reader");
  qproto::Writer q;
  q.str("leaderboard_classic_rank").u8(0).u16(100);
  Reply r = reader.call(msg::LoadScores, q);
  ASSERT_EQ(r.status, Status::Ok);
  qproto::Reader b = r.reader();
  // Values the test does not need must still be read, or the fields after them would be taken from
  // the wrong place.
  b.u32();
  uint16_t n = b.u16();
  std::map<int64_t, int64_t> stored;
  for (uint16_t i = 0; i < n; ++i) {
    b.u32();
    int64_t id = static_cast<int64_t>(b.u64());
    b.str(64);
    stored[id] = b.i64();
  }
  for (int p = 0; p < kPlayers; ++p) {
    EXPECT_GE(acked[p], 300) << p;
    // At least, not equal: a post may be stored and its reply lost in the kill, say 413 stored
    // with 412 acknowledged. A player absent from the list reads as 0 and fails.
    EXPECT_GE(stored[ids[p]], acked[p]) << "player " << p;
  }
}

}  // namespace
