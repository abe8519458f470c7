#include "platform/bot_process.h"

#include <signal.h>
#include <fcntl.h>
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

void start(const std::string& address, const std::string& dataDir, int strength) {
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
  std::vector<std::string> args = {program, "--server", address, "--strength", std::to_string(strength),
                                   "--name", "Robo"};
  if (!dir.empty()) {
    args.push_back("--data-dir");
    args.push_back(dir);
  }
  // Everything the child needs is made before fork: after it only dup2, exec and _exit are called.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child < 0) {
    eng::Log("battle: the bot opponent could not be started");
    return;
  }
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  botPid = child;
  eng::Log("battle: a bot opponent joins the game's own server");
}

}  // namespace

void installBotLauncher(const std::string& dataDir, int strength) {
  setBotLauncher([dataDir, strength](const std::string& address) { start(address, dataDir, strength); });
}

void stopBotOpponent() {
  if (botPid <= 0) return;
  ::kill(botPid, SIGTERM);
  int status = 0;
  while (::waitpid(botPid, &status, 0) < 0 && errno == EINTR) {
  }
  botPid = -1;
}

}  // namespace platform
