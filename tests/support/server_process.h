#pragma once
// A real quarrow-server for a test: started on a free loopback port with its own data folder,
// ended by its pid (SIGTERM, or SIGKILL to test a crash).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

// In a forked child: becomes quarrow-server on 127.0.0.1:port with its data in dataDir.
[[noreturn]] inline void execServer(const std::string& dataDir, uint16_t port,
                                    const std::vector<std::string>& extra) {
  std::string listen = "127.0.0.1:" + std::to_string(port);
  std::vector<std::string> args = {QUARROW_SERVER_BIN, "--listen", listen, "--data-dir", dataDir};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

class ServerProcess {
 public:
  // Starts the server on 127.0.0.1:port (0: a free one) with its data in dataDir.
  explicit ServerProcess(const std::string& dataDir, uint16_t port = 0, std::vector<std::string> extra = {}) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execServer(dataDir, port, extra);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = {0};
    bool got = f && fgets(line, sizeof line, f);
    if (f) fclose(f);
    std::string s = got ? line : "";
    size_t colon = s.rfind(':');
    if (!got || colon == std::string::npos) {
      stop(SIGKILL);
      throw std::runtime_error("quarrow-server did not start");
    }
    port_ = static_cast<uint16_t>(std::stoi(s.substr(colon + 1)));
  }
  ~ServerProcess() { stop(SIGTERM); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Ends the server with this signal and waits for it; answers its wait status.
  int stop(int sig) {
    if (pid_ <= 0) return status_;
    kill(pid_, sig);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }
  bool running() {
    if (pid_ <= 0) return false;
    return waitpid(pid_, &status_, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  int status_ = 0;
};

}  // namespace testing_support
