/*
 * Lets one process signal another running the same executable. The handler only sets an atomic
 * flag, which takeRaiseRequest() later reads in normal code; askToRaise() is the sending side and
 * checks the target through /proc before it signals.
 */
#include "platform/raise_request.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {

namespace {

std::atomic<bool> g_requested{false};

void onRaise(int) {
  g_requested.store(true);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // Device and inode together identify a file, whatever path leads to it.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

void listenForRaise() {
  struct sigaction sa {};
  sa.sa_handler = onRaise;
  sigemptyset(&sa.sa_mask);
  // System calls that the signal interrupts are restarted where the system allows it, instead of
  // failing with EINTR.
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR1, &sa, nullptr);
}

bool takeRaiseRequest() {
  // Reading and clearing are one step, so a signal arriving in between is not lost; several
  // signals before a call count as one.
  return g_requested.exchange(false);
}

bool askToRaise(int pid) {
  if (pid <= 0 || pid == ::getpid()) return false;
  std::string proc = "/proc/" + std::to_string(pid);
  // Another program, or this one in the harness, would end at the signal instead of listening.
  if (!sameFile(proc + "/exe", "/proc/self/exe")) return false;
  std::ifstream in(proc + "/cmdline", std::ios::binary);
  std::string cmdline((std::istreambuf_iterator<char>(in)), {});
  if (cmdline.empty()) return false;
  for (size_t at = 0; at < cmdline.size();) {
    // Arguments in cmdline are separated by NUL bytes, so only a whole argument equal to
    // --headless matches.
    size_t end = cmdline.find('\0', at);
    if (cmdline.compare(at, end - at, "--headless") == 0) return false;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return ::kill(pid, SIGUSR1) == 0;
}

}  // namespace platform
