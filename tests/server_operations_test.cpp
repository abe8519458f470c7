// What an operator does with a running quarrow-server: stop it gracefully, ask its health and
// metrics, copy its database while it serves; against the real program on free loopback ports.
#include <gtest/gtest.h>
#include <sys/un.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "server/store/database.h"
#include "tests/support/engine_process.h"
#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using qproto::Status;
namespace msg = qproto::msg;

// Returns the whole answer, status line and headers included. HTTP/1.0 ends a body by closing the
// connection, so the read loop runs until recv gives 0 or an error. A failed connect gives "",
// which no caller's check accepts.
std::string httpGet(uint16_t port, const std::string& path) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return "";
  }
  std::string req = "GET " + path + " HTTP/1.0\r\n\r\n";
  // MSG_NOSIGNAL turns a write to a closed connection into an error; a SIGPIPE would end the whole
  // test program.
  send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

// ASSERT_EQ needs a function returning void, and it leaves only this one: after a failed sign-up
// the caller still runs on.
void signUp(WireClient& c, const std::string& name) {
  c.hello();
  qproto::Writer w;
  w.str(name);
  ASSERT_EQ(c.call(msg::CreateAccount, w).status, Status::Ok);
}

// The lines a server with this --log-level writes, from a connection that is opened, creates an account
// and breaks a frame's body, and a stop.
std::string logOf(const std::string& level) {
  TempDir dir;
  std::string file = dir.path() + "/stderr";
  int saved = dup(2), f = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The server inherits descriptor 2, so this process's own stderr points at the file just while
  // the server is started.
  dup2(f, 2);
  close(f);
  auto server =
      std::make_unique<ServerProcess>(dir.path(), 0, std::vector<std::string>{"--log-level", level});
  // The server keeps its copy of the descriptor and goes on writing to the file; the test's own
  // messages go to the real stderr again.
  dup2(saved, 2);
  close(saved);
  {
    WireClient c(server->port());
    signUp(c, "Loggy");
    c.send(msg::CreateAccount, {});  // no name: the body is short
    // The Bye shows that the broken frame was dealt with before the stop is asked for.
    c.waitForBye();
  }
  server->stop(SIGTERM);
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ServerOperations, LogLinesBelowTheLevelAreNotWritten) {
  struct Case {
    const char* level;
    bool debug, info, warn;
  } cases[] = {
      {"debug", true, true, true},
      {"info", false, true, true},
      {"warn", false, false, true},
      {"error", false, false, false},
  };
  for (const Case& c : cases) {
    std::string log = logOf(c.level);
    // Each pattern holds the level word as well as the text. At "info", for example, the
    // connection line must be missing while the account, stopping and closing lines are there.
    EXPECT_EQ(log.find(" debug connection from 127.0.0.1") != std::string::npos, c.debug) << c.level << log;
    EXPECT_EQ(log.find(" info account ") != std::string::npos, c.info) << c.level << log;
    EXPECT_EQ(log.find(" info stopping") != std::string::npos, c.info) << c.level << log;
    EXPECT_EQ(log.find(" warn closing 127.0.0.1") != std::string::npos, c.warn) << c.level << log;
  }
  // An unknown level keeps the server from starting, which the constructor reports by throwing.
  TempDir d;
  EXPECT_THROW(ServerProcess(d.path(), 0, {"--log-level", "chatty"}), std::runtime_error);
}

TEST(ServerOperations, SigtermSaysByeToEveryClientAndTellsSystemd) {
  // systemd's side of the readiness protocol: a datagram socket named in NOTIFY_SOCKET.
  TempDir dir;
  std::string path = dir.path() + "/notify";
  int sock = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
  // Bound before the server starts, so that its first notice has somewhere to go; it queues in the
  // socket until it is read.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  setenv("NOTIFY_SOCKET", path.c_str(), 1);
  ServerProcess server(dir.path());
  // Servers started later in this process must not inherit the variable.
  unsetenv("NOTIFY_SOCKET");
  // Each recv takes one datagram, so two notices never run together. Silence for 5 seconds gives
  // "", which fails the comparison where a plain recv would hang.
  auto nextNotice = [&] {
    pollfd p{sock, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return std::string();
    char b[256];
    ssize_t n = recv(sock, b, sizeof b, 0);
    return n > 0 ? std::string(b, static_cast<size_t>(n)) : std::string();
  };
  EXPECT_EQ(nextNotice(), "READY=1");

  WireClient idle(server.port()), player(server.port());
  idle.hello();
  signUp(player, "Mira");
  auto asked = std::chrono::steady_clock::now();
  // A bare kill returns at once, so the Byes and the notice are read before the test waits for the
  // exit.
  kill(server.pid(), SIGTERM);
  EXPECT_EQ(idle.waitForBye(), qproto::ByeReason::ShuttingDown);
  EXPECT_EQ(player.waitForBye(), qproto::ByeReason::ShuttingDown);
  EXPECT_EQ(nextNotice(), "STOPPING=1");
  int st = server.stop(0);  // already asked; just waits
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  close(sock);
}

TEST(ServerOperations, HealthAndMetricsOnTheirOwnPort) {
  TempDir dir;
  uint16_t ops = freeLoopbackPort();
  ServerProcess server(dir.path(), 0, {"--ops-listen", "127.0.0.1:" + std::to_string(ops)});
  std::string health = httpGet(ops, "/healthz");
  // rfind from position 0 can match only at the very start, so 0 means the answer begins with this
  // text.
  EXPECT_EQ(health.rfind("HTTP/1.0 200", 0), 0u) << health;
  EXPECT_NE(health.find("\r\n\r\nok\n"), std::string::npos);

  WireClient c(server.port());
  signUp(c, "Mira");
  for (int64_t score : {10, 20}) {
    qproto::Writer w;
    w.str("leaderboard_classic_rank").i64(score);
    ASSERT_EQ(c.call(msg::PostScore, w).status, Status::Ok);
  }
  std::string m = httpGet(ops, "/metrics");
  // The newline closes each number: "1\n" does not match 12. One account and two scores make the 3
  // store operations.
  for (const char* line :
       {"quarrow_connections 1\n", "quarrow_rooms 0\n", "quarrow_requests_total{type=\"PostScore\"} 2\n",
        "quarrow_requests_total{type=\"CreateAccount\"} 1\n",
        "quarrow_request_errors_total{type=\"PostScore\"} 0\n", "quarrow_store_seconds_count 3\n"})
    EXPECT_NE(m.find(line), std::string::npos) << line << " in\n" << m;
  EXPECT_EQ(httpGet(ops, "/other").rfind("HTTP/1.0 404", 0), 0u);
}

TEST(ServerOperations, BackupCopiesTheDatabaseWhileTheServerWrites) {
  TempDir dir, out;
  ServerProcess server(dir.path(), 0, {"--frame-rate", "100000"});
  std::atomic<bool> go{true};
  std::atomic<int64_t> acked{0};
  std::thread writer([&] {
    try {
      WireClient c(server.port());
      signUp(c, "Writer");
      while (go) {
        qproto::Writer w;
        // Scores run 1, 2, 3 and so on, so the newest acknowledged score equals the number of
        // acknowledged posts.
        w.str("leaderboard_classic_rank").i64(acked + 1);
        if (c.call(msg::PostScore, w).status == Status::Ok) ++acked;
      }
    } catch (const std::exception& e) {
      // An exception leaving the thread would end the program. Clearing go also frees the main
      // thread from its wait for 50 posts.
      ADD_FAILURE() << "the writer stopped: " << e.what();
      go = false;
    }
  });
  while (acked < 50 && go) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Taken before the copy starts: everything acknowledged by now must be in it.
  int64_t before = acked;
  const std::string copy = out.path() + "/copy.db";
  int st = waitFor(spawn({QUARROW_SERVER_BIN, "--data-dir", dir.path(), "--backup", copy}, RunAs::self(),
                         out.path() + "/backup.log"));
  // Cleared only after the backup has exited, so the posts overlap the copy. The join comes before
  // the ASSERT, since destroying a thread not yet joined ends the program.
  go = false;
  writer.join();
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  qsrv::Database db(copy);
  EXPECT_EQ(db.integrityCheck(), "ok");
  qsrv::Statement& q = db.prepare("SELECT score FROM scores");
  ASSERT_TRUE(q.step());
  // One consistent moment between the start of the copy and its end.
  EXPECT_GE(q.integer(0), before);
  // The copy may hold a score stored but not yet acknowledged at that moment. The writer finishes
  // its last call before the join, so acked has counted that one too.
  EXPECT_LE(q.integer(0), acked.load());
  // Ends the query, so this connection is not still reading the copy when the second backup is
  // tried.
  q.reset();
  // A second copy never overwrites the first.
  st = waitFor(spawn({QUARROW_SERVER_BIN, "--data-dir", dir.path(), "--backup", copy}, RunAs::self(),
                     out.path() + "/backup.log"));
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1);
}

}  // namespace
