// Web requests against a real HTTP server on loopback: answers reach a waiting routine at a frame
// boundary and never hold up a frame; every bound (scheme, status, time-out, size, redirects) fails
// cleanly with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/type_builder.h"
#include "engine/web_address.h"
#include "engine/world.h"
#include "platform/web/curl_transport.h"
#include "tests/support/stage_server.h"

namespace {

namespace fs = std::filesystem;

// A component whose coroutine awaits one web request and keeps the answer together with the frame
// it resumed on. The fixture builds a stage server, a current world with a curl transport and one
// such component, and its fetch() drives a whole request: start the routine, block until the
// worker has an answer, then step once to deliver it. Tests share that component within a run, so
// a second fetch needs the stored answer reset first. The last two tests do without the fixture.
struct Fetcher : eng::ComponentT<Fetcher> {
  static const eng::TypeInfo& Type();
  std::optional<eng::WebAnswer> answer;
  uint64_t answeredOnFrame = 0;
  // Both parameters are taken by value because the coroutine outlives the call that starts it: a
  // reference to the temporary string from server->url() would dangle after the first suspension.
  eng::Routine fetch(std::string url, eng::WebLimits limits) {
    eng::WebAnswer a = co_await eng::webGet(url, limits);
    answeredOnFrame = eng::world().frameCount();
    answer = std::move(a);
  }
};
const eng::TypeInfo& Fetcher::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<Fetcher>("Fetcher");
  return t;
}
QUARROW_COMPONENT(Fetcher)

struct WebRequestTest : ::testing::Test {
  fs::path root;
  std::unique_ptr<support::StageServer> server;
  std::unique_ptr<eng::World> w;
  Fetcher* f = nullptr;
  // One second, 65536 bytes, three redirects. The expected error texts below spell these numbers
  // out, so changing one here means changing them too.
  eng::WebLimits limits = eng::WebLimits::of(1.0, 64 * 1024, 3);

  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder, which
    // TearDown deletes whole.
    root = fs::temp_directory_path() / ("quarrow-web-" + std::to_string(::getpid()));
    fs::create_directories(root / "QUARROW2");
    std::ofstream(root / "QUARROW2" / "1.txt") << "{\"startSpeed\":10}\n";
    server = std::make_unique<support::StageServer>(root.string());
    ASSERT_GT(server->port(), 0);
    w = std::make_unique<eng::World>();
    eng::setWorld(w.get());
    w->webTransport = std::make_unique<platform::CurlTransport>();
    f = w->CreateObject("fetcher")->AddComponent<Fetcher>();
    w->step();
  }
  // The world goes first, while the server it may still be talking to is up; the folder goes last,
  // once nothing serves from it.
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
    server.reset();
    fs::remove_all(root);
  }
  // Starts a fetch, waits until the worker has its answer, then delivers it with one frame.
  eng::WebAnswer fetch(const std::string& url) {
    f->StartCoroutine(f->fetch(url, limits));
    EXPECT_TRUE(w->web.waitAnswered(10));
    // Having the answer on the worker's side must not resume the routine; only step() may. A
    // leftover answer from an earlier fetch would fail here as well.
    EXPECT_FALSE(f->answer) << "answered before a frame boundary";
    w->step();
    EXPECT_TRUE(f->answer) << url;
    EXPECT_EQ(f->answeredOnFrame, w->frameCount());
    return f->answer.value_or(eng::WebAnswer{});
  }
};

TEST_F(WebRequestTest, AStageTextArrivesOnTheFrameAfterItCame) {
  eng::WebAnswer a = fetch(server->url("/QUARROW2/1.txt"));
  EXPECT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.text, "{\"startSpeed\":10}\n");
  // Redirects within the limit are followed to the text.
  f->answer.reset();
  // Exactly at the limit of three; /hop/3 in the failure table is the first one past it.
  a = fetch(server->url("/hop/2/QUARROW2/1.txt"));  // three redirects
  EXPECT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.text, "{\"startSpeed\":10}\n");
}

TEST_F(WebRequestTest, EveryFailureComesBackWithItsReason) {
  struct Case {
    std::string url;
    std::string error;
  } cases[] = {
      {server->url("/QUARROW2/2.txt"), "HTTP status 404"},
      {server->url("/big/x"), "the answer is larger than 65536 bytes"},
      {server->url("/huge/x"), "the answer is larger than 65536 bytes"},
      {server->url("/hop/3/QUARROW2/1.txt"), "more than 3 redirects"},
      {server->url("/ftp/x"), ""},  // curl's own words for a refused protocol
      {"http://127.0.0.1:1/QUARROW2/1.txt", ""},
      {"file:///etc/passwd", "not an http or https address"},
      {"ftp://127.0.0.1/x", "not an http or https address"},
      {"http:///x", "not an http or https address"},
      {"http://host/a b", "not an http or https address"},
  };
  // Addresses refused for their form take the same path as network failures, so fetch() also
  // proves that they are not answered before a frame boundary.
  for (auto& c : cases) {
    f->answer.reset();
    eng::WebAnswer a = fetch(c.url);
    EXPECT_FALSE(a.ok) << c.url;
    // Holds for the oversized answers too: a failed request hands over no partial text.
    EXPECT_TRUE(a.text.empty()) << c.url;
    if (c.error.empty())
      EXPECT_FALSE(a.error.empty()) << c.url;
    else
      EXPECT_EQ(a.error, c.error) << c.url;
  }
}

TEST_F(WebRequestTest, ASlowServerTimesOutWhileFramesGoOn) {
  f->StartCoroutine(f->fetch(server->url("/slow/QUARROW2/1.txt"), limits));
  // Frames run while the request is out; the routine waits.
  for (int i = 0; i < 10; ++i) w->step();
  EXPECT_FALSE(f->answer);
  ASSERT_TRUE(w->web.waitAnswered(10));
  w->step();
  ASSERT_TRUE(f->answer);
  EXPECT_FALSE(f->answer->ok);
  EXPECT_EQ(f->answer->error, "no answer within 1000 ms");
}

TEST_F(WebRequestTest, StoppingTheRoutineCancelsItsRequest) {
  // With 30 seconds allowed and a server that replies after 3, only the cancellation can end the
  // request inside the 2.5 second wait below.
  limits.timeoutSeconds = 30;
  eng::RoutineId id = f->StartCoroutine(f->fetch(server->url("/slow/QUARROW2/1.txt"), limits));
  w->step();
  EXPECT_EQ(w->web.inFlight(), 1u);
  f->StopCoroutine(id);
  // The worker gives up well before the server's 3 seconds; it is not answered to anyone.
  ASSERT_TRUE(w->web.waitAnswered(2.5));
  w->step();
  EXPECT_FALSE(f->answer);
  EXPECT_EQ(w->web.inFlight(), 0u);
}

TEST(WebRequestLimits, PrivateAddressesAreTheMachineAndItsNetworksOnly) {
  // Includes both ends of the 172.16 to 172.31 block; IPv4 addresses mapped into IPv6 are judged
  // by the IPv4 part.
  for (const char* ip : {"127.0.0.1", "127.8.9.10", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.1",
                         "169.254.0.5", "100.64.0.1", "0.0.0.0", "::1", "::", "[::1]", "fe80::1", "fd12::3",
                         "::ffff:127.0.0.1", "::ffff:10.0.0.1"})
    EXPECT_TRUE(eng::isPrivateAddress(ip)) << ip;
  // Neighbours just outside the private blocks, then host names: only literal addresses count, so
  // even localhost gives false.
  for (const char* ip :
       {"8.8.8.8", "172.15.0.1", "172.32.0.1", "192.169.0.1", "100.128.0.1", "11.0.0.1", "2001:db8::1",
        "::ffff:8.8.8.8", "localhost", "games.example", "", "127.0.0.1.nip.io"})
    EXPECT_FALSE(eng::isPrivateAddress(ip)) << ip;
}

TEST(WebRequestLimits, WithoutATransportEveryRequestFailsAtTheNextFrame) {
  eng::World w;
  eng::setWorld(&w);
  auto* f = w.CreateObject("fetcher")->AddComponent<Fetcher>();
  w.step();
  // No waitAnswered() is needed here: with no transport set, one step alone delivers the failure.
  f->StartCoroutine(f->fetch("http://127.0.0.1:9/x", {}));
  EXPECT_FALSE(f->answer);
  w.step();
  ASSERT_TRUE(f->answer);
  EXPECT_EQ(f->answer->error, "this build has no network");
  eng::setWorld(nullptr);
}

}  // namespace
