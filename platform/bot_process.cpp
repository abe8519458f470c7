#include "platform/bot_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "engine/log.h"
#include "services/bot_opponent.h"

namespace platform {
namespace {

pid_t botPid = -1;

// quarrow-bot lives beside the game's own program.
std::string botProgram() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  std::filesystem::path bot = self.parent_path() / "quarrow-bot";
  return std::filesystem::exists(bot, ec) ? bot.string() : "";
}

void start(const std::string& address, const std::string& dataDir, int strength, double speed) {
  if (botPid > 0) {
    // Still running (it plays round after round); one that ended is started again.
    if (::waitpid(botPid, nullptr, WNOHANG) == 0) return;
    botPid = -1;
  }
  std::string program = botProgram();
  if (program.empty()) {
    eng::Log("battle: no quarrow-bot beside the game; no bot opponent");
    return;
  }
  std::string dir = dataDir.empty() ? "" : dataDir + "/bot";
  if (!dir.empty()) std::filesystem::create_directories(dir);
  std::vector<std::string> args = {program,  "--server", address, "--strength", std::to_string(strength),
                                   "--name", "Robo"};
  if (speed != 1) {
    args.push_back("--speed");
    args.push_back(std::to_string(speed));
  }
  if (!dir.empty()) {
    args.push_back("--data-dir");
    args.push_back(dir);
  }
  // As talkative as the game: a player's console shows warnings only.
  if (!eng::verboseLog()) args.push_back("--quiet");
  // Everything the child needs is made before fork: after it only dup2, exec and _exit are called.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t parent = ::getpid();
  pid_t child = ::fork();
  if (child < 0) {
    eng::Log("battle: the bot opponent could not be started");
    return;
  }
  if (child == 0) {
    // The bot ends with the game however the game ends, a crash or a kill included (it is told when
    // the thread that started it, the game's main thread, is gone; and it may be gone already).
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(0);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  botPid = child;
  eng::Log("battle: a bot opponent joins the game's own server");
}

}  // namespace

void installBotLauncher(const std::string& dataDir, int strength, double speed) {
  setBotLauncher(
      [dataDir, strength, speed](const std::string& address) { start(address, dataDir, strength, speed); });
}

void stopBotOpponent() {
  if (botPid <= 0) return;
  ::kill(botPid, SIGTERM);
  // It leaves its room and ends within a few frames; one that does not is not waited for long.
  for (int i = 0; i < 200; ++i) {
    pid_t r = ::waitpid(botPid, nullptr, WNOHANG);
    if (r == botPid || (r < 0 && errno != EINTR)) {
      botPid = -1;
      return;
    }
    ::usleep(10000);
  }
  eng::Log("battle: the bot opponent did not end in time; it is killed");
  ::kill(botPid, SIGKILL);
  while (::waitpid(botPid, nullptr, 0) < 0 && errno == EINTR) {
  }
  botPid = -1;
}

}  // namespace platform
