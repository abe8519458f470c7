// What quarrow-server refuses to start with: a wrong config file, a data folder another server
// holds or that cannot be locked; and the private mode of the database it makes.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "tests/support/server_process.h"
#include "tests/support/wire_client.h"

namespace {

using namespace testing_support;
using qproto::Status;
namespace msg = qproto::msg;

struct Outcome {
  bool started = false;  // said it was listening (and was then stopped)
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs the server program to its end, or until it says it is listening.
Outcome runServer(const std::string& dataDir, std::vector<std::string> extra) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    execServer(dataDir, 0, extra);
  }
  close(out[1]);
  Outcome o;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buf[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    o.output.append(buf, static_cast<size_t>(n));
    if (o.output.find("listening on") != std::string::npos) {
      o.started = true;
      kill(pid, SIGTERM);
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  return o;
}

void write(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

TEST(ServerStartup, AConfigFileWithAWrongEntryIsRefusedSayingWhich) {
  TempDir dir;
  struct Case {
    const char* what;
    const char* json;
    const char* says;  // empty: it starts
  };
  const Case cases[] = {
      {"good",
       R"({"boards": ["b1", "b2"], "achievements": [{"id": "a1", "total": 4294967295}, {"id": "a2"}]})", ""},
      {"a negative total", R"({"boards": ["b1"], "achievements": [{"id": "a1", "total": -1}]})", "total -1"},
      {"a total past every integer", R"({"boards": ["b1"], "achievements": [{"id": "a1", "total": 1e30}]})",
       "total 1e+30"},
      {"a total past a u32", R"({"boards": ["b1"], "achievements": [{"id": "a1", "total": 4294967296}]})",
       "total 4294967296"},
      {"a fraction", R"({"boards": ["b1"], "achievements": [{"id": "a1", "total": 2.5}]})", "total 2.5"},
      {"a board twice", R"({"boards": ["b1", "b2", "b1"], "achievements": []})", "board b1 is listed twice"},
      {"an achievement twice",
       R"({"boards": ["b1"], "achievements": [{"id": "a1"}, {"id": "a1", "total": 3}]})",
       "achievement a1 is listed twice"},
      {"a board id that is a number", R"({"boards": [7], "achievements": []})", "board id 7 is not a text"},
      {"no achievements", R"({"boards": ["b1"]})", "wants {"},
  };
  for (const Case& c : cases) {
    std::string file = dir.path() + "/games.json";
    write(file, c.json);
    Outcome o = runServer(dir.path() + "/data", {"--config", file});
    if (!*c.says) {
      EXPECT_TRUE(o.started) << c.what << ": " << o.output;
      continue;
    }
    EXPECT_FALSE(o.started) << c.what;
    EXPECT_EQ(o.exitCode, 2) << c.what;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << c.what << ": " << o.output;
  }
}

// Two servers on one folder would each overwrite what the other acknowledged.
TEST(ServerStartup, ASecondServerOnTheSameDataFolderDoesNotStart) {
  TempDir dir;
  auto first = std::make_unique<ServerProcess>(dir.path());
  WireClient c(first->port());
  c.hello();
  qproto::Writer name;
  name.str("First");
  ASSERT_EQ(c.call(msg::CreateAccount, name).status, Status::Ok);
  qproto::Writer post;
  post.str("leaderboard_classic_rank").i64(900);
  ASSERT_EQ(c.call(msg::PostScore, post).status, Status::Ok);

  Outcome second = runServer(dir.path(), {});
  EXPECT_FALSE(second.started);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.output.find("is in use by another server (process " + std::to_string(first->pid()) + ")"),
            std::string::npos)
      << second.output;
  EXPECT_EQ(c.call(msg::PostScore, post).status, Status::Ok);

  // The lock goes with the process, however it ends.
  first->stop(SIGKILL);
  EXPECT_TRUE(runServer(dir.path(), {}).started);
}

TEST(ServerStartup, AFolderThatCannotBeLockedIsSaidSoInOneReadableLine) {
  TempDir dir;
  // A folder where the lock file should be: opening it fails as a read-only disk would.
  std::filesystem::create_directories(dir.path() + "/quarrow.lock");
  Outcome o = runServer(dir.path(), {});
  EXPECT_FALSE(o.started);
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.output.find("the data folder " + dir.path() + " cannot be locked (cannot open " + dir.path() +
                          "/quarrow.lock: Is a directory); not started"),
            std::string::npos)
      << o.output;
}

// The database holds every account's token hash.
TEST(ServerStartup, TheDatabaseAndItsJournalAreTheOwnersOnly) {
  TempDir dir;
  ServerProcess server(dir.path());
  WireClient c(server.port());
  c.hello();
  qproto::Writer name;
  name.str("Private");
  ASSERT_EQ(c.call(msg::CreateAccount, name).status, Status::Ok);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    struct stat st {};
    std::string path = dir.path() + "/quarrow-server.db" + suffix;
    ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
}

}  // namespace
