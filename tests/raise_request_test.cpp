// A second game asks the first one on its data folder to come forward, and never signals a process
// that would end at the signal instead of listening for it.
#include "platform/raise_request.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A process that runs `argv` and is ended by the test.
pid_t start(std::vector<const char*> argv, int stdinFd = -1) {
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (stdinFd >= 0) dup2(stdinFd, 0);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  return pid;
}

// Until the child runs its own program (before exec it is still this one, and would hear the request).
void waitForExec(pid_t pid) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  for (int i = 0; i < 500; ++i) {
    std::error_code ec;
    if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) != self) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool alive(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

TEST(RaiseRequest, TheSameWindowedProgramIsAskedAndHearsIt) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::listenForRaise();
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(2);
    for (int i = 0; i < 500; ++i) {
      if (platform::takeRaiseRequest()) _exit(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _exit(1);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_TRUE(platform::askToRaise(pid));
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the request reached the listener";
}

TEST(RaiseRequest, OtherProgramsAndTheHarnessAreNeverSignalled) {
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);  // only the harness's standard input stays open in it
  pid_t other = start({"/bin/sleep", "30"});
  pid_t harness = start({QUARROW_BIN, "--headless"}, in[0]);
  waitForExec(other);
  waitForExec(harness);
  EXPECT_FALSE(platform::askToRaise(other));
  EXPECT_FALSE(platform::askToRaise(harness));
  EXPECT_FALSE(platform::askToRaise(getpid()));
  EXPECT_FALSE(platform::askToRaise(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(alive(other));
  EXPECT_TRUE(alive(harness));
  kill(other, SIGKILL);
  close(in[1]);  // the harness's script ends
  close(in[0]);
  waitpid(other, nullptr, 0);
  int status = 0;
  waitpid(harness, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the harness ended by itself, not by a signal";
}

}  // namespace
