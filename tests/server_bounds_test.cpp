// What all of quarrow-server's peers together may cost it, on the real program on loopback: its memory
// budget for buffered frames and answers, connections per address and not signed in, and what one
// address and the whole server may add to the disk. Loopback is counted per address here
// (--limit-loopback); the peers come from several loopback addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
using qproto::ByeReason;
using qproto::Status;
namespace msg = qproto::msg;

// The sanitizer's allocator keeps freed memory a while: the server's resident memory says nothing then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

// The server's resident memory, from the kernel.
size_t residentBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      size_t kb = 0;
      in >> kb;
      return kb * 1024;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

std::string createAccount(WireClient& c, const std::string& name, Status* status = nullptr) {
  qproto::Writer w;
  w.str(name);
  Reply r = c.call(msg::CreateAccount, w);
  if (status) *status = r.status;
  return r.status == Status::Ok ? r.reader().bytes(64) : "";
}

std::unique_ptr<WireClient> signedUp(uint16_t port, const std::string& name, const char* from = nullptr,
                                     int receiveBuffer = 0) {
  auto c = std::make_unique<WireClient>(port, from, receiveBuffer);
  c->hello();
  if (createAccount(*c, name).empty()) throw std::runtime_error("no account for " + name);
  return c;
}

constexpr size_t kMiB = 1024 * 1024;

std::string savedGame(const std::string& name, size_t coverBytes) {
  qproto::Writer w;
  w.str(name)
      .str("")
      .u64(1)
      .bytes("\x89PNG\r\n\x1a\n" + std::string(coverBytes - 8, 'c'))
      .bytes(std::string(1000, 'd'));
  return w.take();
}

struct Bounds : ::testing::Test {
  TempDir dir;
  std::unique_ptr<ServerProcess> server;
  void start(std::vector<std::string> extra) {
    extra.insert(extra.end(), {"--limit-loopback", "--frame-rate", "1000"});
    if (std::find(extra.begin(), extra.end(), "--accounts-per-minute") == extra.end())
      extra.insert(extra.end(), {"--accounts-per-minute", "1000"});
    server = std::make_unique<ServerProcess>(dir.path(), 0, extra);
  }
};

// Connections from one address, and connections that have not signed in, are bounded; past the
// sign-in time the oldest of those not signed in makes room for a new one.
TEST_F(Bounds, OneAddressAndThoseNotSignedInHaveTheirShareOfTheConnections) {
  start({"--connections-per-address", "6", "--max-waiting", "10", "--sign-in-time", "1"});
  std::vector<std::unique_ptr<WireClient>> held;
  for (int i = 0; i < 6; ++i) {
    held.push_back(std::make_unique<WireClient>(server->port(), "127.0.0.2"));
    held.back()->hello();
  }
  WireClient seventh(server->port(), "127.0.0.2");
  EXPECT_EQ(seventh.waitForBye(), ByeReason::ServerFull);
  // Another address is served meanwhile.
  auto other = signedUp(server->port(), "Other", "127.0.0.3");
  EXPECT_EQ(other->call(msg::Ping).status, Status::Ok);

  // Four more not signed in from other addresses fill the server's places for them.
  for (int i = 0; i < 4; ++i) {
    held.push_back(
        std::make_unique<WireClient>(server->port(), ("127.0.1." + std::to_string(i + 1)).c_str()));
    held.back()->hello();
  }
  WireClient eleventh(server->port(), "127.0.0.4");
  EXPECT_EQ(eleventh.waitForBye(), ByeReason::ServerFull);
  // One that signs in gives its place back at once.
  createAccount(*held.back(), "Signed");
  WireClient next(server->port(), "127.0.0.4");
  next.hello();
  EXPECT_EQ(next.call(msg::Ping).status, Status::Ok);

  // Past the sign-in time, a new connection from the full address takes the place of its oldest.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  WireClient late(server->port(), "127.0.0.2");
  late.hello();
  EXPECT_EQ(late.call(msg::Ping).status, Status::Ok);
  EXPECT_EQ(held.front()->waitForBye(), ByeReason::IdleTimeout);
  EXPECT_EQ(held[1]->call(msg::Ping).status, Status::Ok);
}

// Large frames held short of their end take no more than the budget; a player's own large frame waits
// for room and goes through once the stalled ones have run out of time.
TEST_F(Bounds, FramesHeldShortOfTheirEndStayWithinTheMemoryBudget) {
  start({"--memory-budget", "16", "--frame-time", "1"});
  std::vector<std::unique_ptr<WireClient>> stalled;
  for (int i = 0; i < 12; ++i) stalled.push_back(signedUp(server->port(), "S" + std::to_string(i)));
  size_t before = residentBytes(server->pid());
  // 4 MiB frames, each short of its last 100 bytes.
  const uint32_t len = qproto::kMaxFrame;
  std::string frame = qproto::encodeFrame(msg::Ping, 7, std::string(len - qproto::kHeaderBytes, 'z'));
  frame.resize(frame.size() - 100);
  std::vector<std::thread> senders;
  for (auto& c : stalled) senders.emplace_back([&c, &frame] { c->sendRaw(frame); });
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  size_t peak = residentBytes(server->pid());
  if (kMemoryMeasurable) {
    EXPECT_LT(peak - std::min(peak, before), 16 * kMiB + 8 * kMiB) << "from " << before << " to " << peak;
  }

  auto player = signedUp(server->port(), "Player", "127.0.0.5");
  Reply r;
  ASSERT_NO_THROW(r = player->call(msg::CommitSavedGame, qproto::Writer().raw(savedGame("slot", 2 * kMiB))));
  EXPECT_EQ(r.status, Status::Ok);
  for (auto& c : stalled) EXPECT_EQ(c->waitForBye(std::chrono::seconds(20)), ByeReason::IdleTimeout);
  for (auto& t : senders) t.join();
}

// Peers that ask for large answers and do not read them are held to the budget: past it the server
// answers Busy, and closes a peer that still has answers waiting.
TEST_F(Bounds, AnswersNobodyReadsStayWithinTheMemoryBudget) {
  start({"--memory-budget", "16"});
  auto owner = std::make_unique<WireClient>(server->port());
  owner->hello();
  const std::string token = createAccount(*owner, "Owner");
  ASSERT_EQ(owner->call(msg::CommitSavedGame, qproto::Writer().raw(savedGame("big", 2 * kMiB))).status,
            Status::Ok);
  qproto::Writer load;
  load.str("big");
  size_t before = residentBytes(server->pid());
  // More than the kernel's socket buffers take, and less than one connection may have waiting: the
  // rest waits in the server.
  constexpr int kAsks = 5;
  std::vector<std::unique_ptr<WireClient>> readers;
  for (int i = 0; i < 16; ++i) {
    readers.push_back(std::make_unique<WireClient>(server->port(), nullptr, 4096));
    readers.back()->hello();
    ASSERT_EQ(readers.back()->call(msg::SignIn, qproto::Writer().bytes(token)).status, Status::Ok);
    for (int k = 0; k < kAsks; ++k) readers.back()->send(msg::LoadSavedGame, load);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  size_t peak = residentBytes(server->pid());
  if (kMemoryMeasurable) {
    EXPECT_LT(peak - std::min(peak, before), 16 * kMiB + 8 * kMiB) << "from " << before << " to " << peak;
  }
  int heldBack = 0;
  for (auto& c : readers) {
    for (int k = 0; k < kAsks; ++k) {
      auto f = c->readFrame();
      if (!f || f->type == msg::Bye || static_cast<Status>(f->body[0]) == Status::Busy) {
        ++heldBack;
        break;
      }
    }
  }
  EXPECT_GT(heldBack, 0);
  EXPECT_EQ(owner->call(msg::Ping).status, Status::Ok);
}

// Accounts from one address, and what accounts may add to the disk, per address and server-wide.
TEST_F(Bounds, AccountsAndStoredBytesAreRationedPerAddressAndForTheServer) {
  start({"--accounts-per-minute", "2", "--mib-per-minute-per-address", "5", "--mib-per-minute", "12"});
  auto make = [&](const char* from) {
    WireClient c(server->port(), from);
    c.hello();
    Status s;
    createAccount(c, "Newcomer", &s);
    return s;
  };
  // Bursts of twice a minute's rate.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(make("127.0.0.2"), Status::Ok) << i;
  EXPECT_EQ(make("127.0.0.2"), Status::Busy);
  EXPECT_EQ(make("127.0.0.3"), Status::Ok);

  auto commit = [&](WireClient& c, const std::string& name) {
    return c.call(msg::CommitSavedGame, qproto::Writer().raw(savedGame(name, 2 * kMiB))).status;
  };
  auto a = signedUp(server->port(), "A", "127.0.1.1"), b = signedUp(server->port(), "B", "127.0.1.1"),
       c = signedUp(server->port(), "C", "127.0.1.1");
  EXPECT_EQ(commit(*a, "slot"), Status::Ok);
  EXPECT_EQ(commit(*b, "slot"), Status::Ok);
  EXPECT_EQ(commit(*c, "slot"), Status::Busy);  // past 5 MiB from this address
  EXPECT_EQ(commit(*a, "slot"), Status::Ok);    // the same size again adds nothing
  // Another address has its own share, until the server's is spent.
  std::vector<Status> others;
  for (int i = 0; i < 5; ++i) {
    auto d = signedUp(server->port(), "D", ("127.0.2." + std::to_string(i + 1)).c_str());
    others.push_back(commit(*d, "slot"));
  }
  EXPECT_EQ(others.front(), Status::Ok);
  EXPECT_EQ(others.back(), Status::Busy);  // past 12 MiB for the whole server
}

}  // namespace
