// Rules the server itself holds, whatever a client sends: a best score posted again changes nothing,
// and a saved game's fields stay within their sizes.
#include <gtest/gtest.h>

#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using qproto::ByeReason;
using qproto::Status;
namespace msg = qproto::msg;

struct Account {
  std::unique_ptr<WireClient> c;
  std::string token;
  uint64_t id = 0;
};

Account create(uint16_t port, const std::string& name) {
  Account a;
  a.c = std::make_unique<WireClient>(port);
  a.c->hello();
  qproto::Writer w;
  w.str(name);
  Reply r = a.c->call(msg::CreateAccount, w);
  if (r.status != Status::Ok) throw std::runtime_error("no account");
  qproto::Reader b = r.reader();
  a.token = b.bytes(64);
  a.id = b.u64();
  return a;
}

const char* kBoard = "leaderboard_arcade_rank";

Reply post(WireClient& c, int64_t score) {
  qproto::Writer w;
  w.str(kBoard).i64(score);
  return c.call(msg::PostScore, w);
}

// The board's top rows: player ids in order.
std::vector<uint64_t> topIds(WireClient& c) {
  qproto::Writer w;
  w.str(kBoard).u8(0).u16(10);
  Reply r = c.call(msg::LoadScores, w);
  EXPECT_EQ(r.status, Status::Ok);
  qproto::Reader b = r.reader();
  b.u32();
  std::vector<uint64_t> ids(b.u16());
  for (auto& id : ids) {
    b.u32();
    id = b.u64();
    b.str(64);
    b.i64();
  }
  return ids;
}

// An arcade game over posts the player's best again: it must not move them to the end of the players
// who share that score.
TEST(ServerRules, AnEqualRepostOfTheBestKeepsThePlayersPlaceAmongEqualScores) {
  TempDir dir;
  ServerProcess server(dir.path());
  Account a = create(server.port(), "Ann"), b = create(server.port(), "Ben"),
          c = create(server.port(), "Cid");
  for (Account* p : {&a, &b, &c}) ASSERT_EQ(post(*p->c, 500).status, Status::Ok);
  const std::vector<uint64_t> order = {a.id, b.id, c.id};
  ASSERT_EQ(topIds(*a.c), order);
  for (int64_t again : {500, 499}) {
    Reply r = post(*a.c, again);
    ASSERT_EQ(r.status, Status::Ok);
    qproto::Reader body = r.reader();
    EXPECT_FALSE(body.boolean()) << again;
    EXPECT_EQ(body.u32(), 1u) << again;
    EXPECT_EQ(body.i64(), 500) << again;
    EXPECT_EQ(topIds(*c.c), order) << "after a re-post of " << again;
  }
  // Kept on disk as it was too.
  server.stop(SIGTERM);
  ServerProcess again(dir.path());
  Account d = create(again.port(), "Dee");
  EXPECT_EQ(topIds(*d.c), order);
}

// The server refuses what only the game's own client would otherwise keep out.
TEST(ServerRules, ASavedGameOverItsSizesIsRefusedAndTheStoredOneKept) {
  TempDir dir;
  ServerProcess server(dir.path(), 0, {"--frame-rate", "1000"});
  Account owner = create(server.port(), "Saver");
  const std::string png = "\x89PNG\r\n\x1a\n";
  struct Case {
    const char* what;
    std::string name, description, cover, data;
    bool stored;  // otherwise refused: a BadRequest, or the connection closed for a field too long
  };
  const Case cases[] = {
      {"the largest of each", std::string(qproto::kSavedNameBytes, 'n'),
       std::string(qproto::kSavedDescriptionBytes, 'd'), png + std::string(qproto::kCoverBytes - 8, 'c'),
       std::string(qproto::kSavedDataBytes, 'x'), true},
      {"data of 256 KiB + 1", "slot", "", png, std::string(qproto::kSavedDataBytes + 1, 'x'), false},
      {"a cover of 2 MiB + 1", "slot", "", png + std::string(qproto::kCoverBytes - 7, 'c'), "x", false},
      {"a name of 65 bytes", std::string(qproto::kSavedNameBytes + 1, 'n'), "", png, "x", false},
      {"a description of 513 bytes", "slot", std::string(qproto::kSavedDescriptionBytes + 1, 'd'), png, "x",
       false},
      {"no name", "", "", png, "x", false},
      {"a cover that is not a PNG", "slot", "", "GIF89a", "x", false},
  };
  std::string storedName;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto conn = std::make_unique<WireClient>(server.port());
    conn->hello();
    qproto::Writer t;
    t.bytes(owner.token);
    ASSERT_EQ(conn->call(msg::SignIn, t).status, Status::Ok);
    qproto::Writer w;
    w.str(c.name).str(c.description).u64(1000).bytes(c.cover).bytes(c.data);
    conn->send(msg::CommitSavedGame, w);
    auto f = conn->readFrame();
    if (c.stored) {
      ASSERT_TRUE(f && f->type == (msg::CommitSavedGame | qproto::kReplyBit));
      ASSERT_EQ(static_cast<Status>(f->body[0]), Status::Ok);
      storedName = c.name;
      continue;
    }
    ASSERT_TRUE(f);
    if (f->type == msg::Bye) {
      EXPECT_EQ(static_cast<ByeReason>(f->body[0]), ByeReason::ProtocolError);
    } else {
      ASSERT_EQ(f->type, msg::CommitSavedGame | qproto::kReplyBit);
      EXPECT_EQ(static_cast<Status>(f->body[0]), Status::BadRequest);
    }
    // What was stored before is there as it was.
    Reply list = owner.c->call(msg::ListSavedGames);
    ASSERT_EQ(list.status, Status::Ok);
    qproto::Reader r = list.reader();
    ASSERT_EQ(r.u16(), 1);
    EXPECT_EQ(r.str(64), storedName);
    r.str(512);
    r.u64();
    r.u64();
    EXPECT_EQ(r.bytes(qproto::kCoverBytes).size(), qproto::kCoverBytes);
    EXPECT_EQ(r.u32(), qproto::kSavedDataBytes);
  }
}

}  // namespace
