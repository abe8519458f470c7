#pragma once
// PostgreSQL and Redis for a test: each started on a free loopback port with its data in a fresh
// folder, and stopped by its pid at the end. PostgreSQL will not run as root, so a test run as root
// starts it as the unprivileged user `postgres` (or `nobody`).
#include <arpa/inet.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

// A port nobody listens on now.
inline uint16_t freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

inline bool portAnswers(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// The user an engine runs as: ourselves, or an unprivileged one when we are root.
struct RunAs {
  uid_t uid = getuid();
  gid_t gid = getgid();
  static RunAs self() {
    RunAs r;
    r.uid = getuid();
    r.gid = getgid();
    return r;
  }
  RunAs() {
    if (getuid() != 0) return;
    for (const char* name : {"postgres", "nobody"})
      if (passwd* p = getpwnam(name)) {
        uid = p->pw_uid;
        gid = p->pw_gid;
        return;
      }
  }
  void own(const std::string& path) const {
    if (chown(path.c_str(), uid, gid) != 0) throw std::runtime_error("chown " + path);
  }
};

// Runs a program (as `as`), output to `log`; answers its pid.
inline pid_t spawn(const std::vector<std::string>& args, const RunAs& as, const std::string& log) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    FILE* f = fopen(log.c_str(), "a");
    if (f) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    if (getuid() == 0 && as.uid != 0) {
      if (setgroups(0, nullptr) != 0 || setgid(as.gid) != 0 || setuid(as.uid) != 0) _exit(126);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

inline int waitFor(pid_t pid) {
  int st = 0;
  waitpid(pid, &st, 0);
  return st;
}

inline std::string postgresBin(const std::string& tool) {
  for (const char* dir : {"/usr/lib/postgresql/15/bin/", "/usr/lib/postgresql/16/bin/", "/usr/local/bin/"})
    if (std::filesystem::exists(std::string(dir) + tool)) return std::string(dir) + tool;
  return tool;
}

class PostgresProcess {
 public:
  PostgresProcess() {
    data_ = dir_.path() + "/data";
    std::filesystem::create_directory(data_);
    as_.own(dir_.path());
    as_.own(data_);
    int st = waitFor(spawn(
        {postgresBin("initdb"), "-D", data_, "-U", "quarrow", "--auth=trust", "-E", "UTF8", "--no-sync"}, as_,
        dir_.path() + "/initdb.log"));
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) throw std::runtime_error("initdb failed (see its log)");
    port_ = freeLoopbackPort();
    start();
  }
  ~PostgresProcess() { stop(SIGINT); }

  // Starts it again after a stop, on the same port and data.
  void start() {
    pid_ = spawn({postgresBin("postgres"), "-D", data_, "-p", std::to_string(port_), "-k", dir_.path(), "-c",
                  "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "max_connections=200"},
                 as_, dir_.path() + "/postgres.log");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PQping(url().c_str()) != PQPING_OK) {
      if (std::chrono::steady_clock::now() > end) throw std::runtime_error("PostgreSQL did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // SIGINT: a fast shutdown; SIGKILL: a crash.
  void stop(int sig) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    waitFor(pid_);
    pid_ = -1;
    // A killed postmaster leaves its workers behind for a moment; the next start waits for them.
    if (sig == SIGKILL) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  std::string url() const { return "postgresql://quarrow@127.0.0.1:" + std::to_string(port_) + "/postgres"; }
  uint16_t port() const { return port_; }

 private:
  TempDir dir_;
  RunAs as_;
  std::string data_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

class RedisProcess {
 public:
  RedisProcess() : port_(freeLoopbackPort()) { start(); }
  ~RedisProcess() { stop(SIGTERM); }
  void start() {
    pid_ = spawn({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                  "--appendonly", "no", "--dir", dir_.path()},
                 RunAs::self(), dir_.path() + "/redis.log");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!portAnswers(port_)) {
      if (std::chrono::steady_clock::now() > end) throw std::runtime_error("redis-server did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void stop(int sig) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    waitFor(pid_);
    pid_ = -1;
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  TempDir dir_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace testing_support
