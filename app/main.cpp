// quarrow: the windowed game, or with --headless the scripted harness.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "app/harness.h"
#include "cli/program_cli.h"
#include "engine/log.h"
#include "platform/bot_process.h"
#include "platform/game_world.h"
#include "platform/render/offscreen.h"
#include "replay/playback.h"
#include "replay/replay_library.h"
#include "server/core/address.h"
#include "services/service_backends.h"
#include "state/vars.h"

#if __has_include("platform/run_windowed.h") && defined(QUARROW_HAS_SDL)
#include "platform/run_windowed.h"
// Set only if the header is found and QUARROW_HAS_SDL is defined. Without it main compiles no
// window options and, unless --headless is given, ends with an error and 2.
#define QUARROW_WINDOWED 1
#endif

namespace {

// Writes w and h only on success, so a refused text leaves the caller's values as they were.
bool parseScreen(const std::string& s, int& w, int& h) {
  unsigned a = 0, b = 0;
  char x = 0;
  // "720x1280" fills all three: 720, 'x' and 1280. %u also accepts a minus sign and wraps, so -5
  // turns into a huge number that the upper bound refuses.
  if (std::sscanf(s.c_str(), "%u%c%u", &a, &x, &b) != 3 || x != 'x' || a < 16 || b < 16 || a > 16384 ||
      b > 16384)
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// --services: the scripted stand-ins (the default), the game's own server ("local"), or a running
// quarrow-server at HOST:PORT. False for anything else.
bool chooseHarnessServices(const std::string& services, const std::string& dataDir) {
  // No factory is set here, so whatever service backends are already in place stay.
  if (services == "scripted") return true;
  qsrv::HostPort hp;
  // "local" skips the address check; any other text must parse as HOST:PORT with a port other than
  // 0.
  if (services != "local" && (!qsrv::parseHostPort(services, hp) || hp.port == 0)) return false;
  std::string server = services == "local" ? "" : services;
  // The lambda outlives this call, so it holds its own copies of both strings. An empty server
  // stands for the game's own.
  setServiceBackendsFactory([dataDir, server] { return networkServiceBackends(dataDir, server, false); });
  return true;
}

// With the game's own server the harness gets the window's bot opponent too.
struct HarnessBot {
  int strength = 3;
  double speed = 1;
};

// Returns 2 if the setup fails before the world is made, otherwise whatever harness::run returns.
// Arguments are checked in the order screen, script, data folder, services.
int runHeadless(const std::string& dataDirArg, uint64_t seed, const std::string& screen, bool devKeys,
                const std::string& services, const std::string& script, HarnessBot bot) {
  platform::WorldOptions o;
  o.seed = seed;
  o.devKeys = devKeys;
  o.recordEvents = true;
  if (!parseScreen(screen, o.screenWidth, o.screenHeight)) {
    std::cerr << "quarrow: --screen wants WxH, e.g. 720x1280\n";
    return 2;
  }
  // The script first, so that a missing one leaves nothing behind.
  std::ifstream file;
  // An empty name and "-" both leave the file closed, which selects standard input below.
  if (!script.empty() && script != "-") {
    std::error_code ec;
    // On Linux a directory can be opened as a stream and fail only when read, so it is ruled out
    // first. The error_code form keeps a bad path from throwing.
    if (!std::filesystem::is_directory(script, ec)) file.open(script, std::ios::binary);
    if (!file.is_open()) {
      std::cerr << "quarrow: cannot read " << script << "\n";
      return 2;
    }
  }
  std::istream& in = file.is_open() ? static_cast<std::istream&>(file) : std::cin;
  std::string tmp;
  if (dataDirArg.empty()) {
    const char* base = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; an unset, empty or relative one falls back to /tmp.
    std::string tmpl = std::string(base && *base == '/' ? base : "/tmp") + "/quarrow-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so tmpl must be a writable string and holds the real
    // folder name only afterwards.
    if (!mkdtemp(tmpl.data())) {
      std::perror("quarrow: mkdtemp");
      return 2;
    }
    // tmp stays empty when the caller names a data folder. The clean-up at the end goes by that,
    // so it deletes only a folder made here.
    tmp = tmpl;
    o.dataDir = tmp;
  } else {
    o.dataDir = dataDirArg;
  }
  if (!chooseHarnessServices(services, o.dataDir)) {
    std::cerr << "quarrow: --services wants scripted, local or HOST:PORT\n";
    return 2;
  }
  // Only "local" gets a bot; with scripted services or a HOST:PORT server, strength and speed have
  // no effect.
  if (services == "local") platform::installBotLauncher(o.dataDir, bot.strength, bot.speed);
  int rc;
  {
    // The world lives only in this block. It is destroyed before the bot is stopped and the
    // temporary folder removed, so its own shutdown still finds its data folder.
    auto world = platform::makeGameWorld(o);
    // The saved game's cover is read from the frame as drawn offscreen.
    render::installFrameReader(*world);
    // Real services answer from other threads: each frame waits for what they owe, so a script
    // runs the same however fast the network is.
    world->settleInboxEachFrame = services != "scripted";
    // The shared state as the game holds it from its start.
    Vars::loadVars();
    rc = harness::run(*world, in, std::cout);
  }
  platform::stopBotOpponent();
  if (!tmp.empty()) {
    // With an error_code a failed removal does not throw, and the script's own result is still
    // returned.
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
  }
  return rc;
}

cli::ManPage manPage() {
  cli::ManPage m;
  m.name = "quarrow";
  m.section = 6;
  m.summary = "a falling-block puzzle game";
  m.description =
      "Pieces of four blocks fall into an 11 by 19 well; full rows clear. Classic play, 1,400 levels, an "
      "arcade of 30 stages and online battles against other players or a bot. With --headless the game "
      "runs without a window, reading a harness script and answering on standard output.";
  m.sections = {
      {"FILES",
       {{"$XDG_DATA_HOME/quarrow",
         "preferences, saved games and the game's own server's database "
         "(default ~/.local/share/quarrow)"},
        {"$XDG_CACHE_HOME/quarrow",
         "the first screen's pictures, kept for a faster start (default ~/.cache/quarrow)"},
        {"$XDG_CONFIG_HOME/quarrow/gamecontrollerdb.txt",
         "the player's own SDL game controller mappings, read after the ones the game comes with"},
        {"/usr/share/quarrow",
         "scenes, levels and (assets/gamecontrollerdb.txt) the controller mappings the game comes with"}}},
      {"ENVIRONMENT", {{"QUARROW_DATA_ROOT", "a folder to read the game's data from instead"}}},
  };
  m.seeAlso = {"quarrow-bot(6)", "quarrow-server(8)"};
  return m;
}

// --replay FILE: the recorded game played in a world of its own; with --verify its final state.
int runReplayHeadless(const std::string& file, bool verify) {
  // Refusals go to standard output as a JSON object with an "error" key, so a caller that reads
  // the result with --verify can parse either outcome.
  auto refuse = [](const std::string& why) {
    std::cout << nlohmann::json{{"error", "replay refused: " + why}}.dump() << std::endl;
    return 2;
  };
  std::string why;
  auto r = replay::readFile(file, why);
  if (!r) return refuse(why);
  if (std::string no = replay::refusal(*r); !no.empty()) return refuse(no);
  // This must come before the move into Playback below, while *r still holds the recording.
  setServiceBackendsFactory(replay::playbackServices(*r));
  platform::WorldOptions o;
  auto world = platform::makeGameWorld(o);
  replay::Playback play(*world, std::move(*r));
  // Playback reports its own failure through ok and why, so it is asked before the first step.
  if (!play.ok()) return refuse(play.why());
  while (!play.done()) play.step();
  if (verify) std::cout << play.result().dump() << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Quarrow, a falling-block puzzle game"};
  bool headless = false, devKeys = false, verbose = false;
  std::string dataDir, screen = "720x1280", script = "-", services = "scripted", server;
  uint64_t seed = 1;
  app.add_flag("--headless", headless, "run the scripted harness instead of the window");
  app.add_option("--data-dir", dataDir, "where preferences and saved data live");
  // Kept so that count() can tell a given seed from the default: --seed 1 counts as given although
  // 1 is also the starting value.
  CLI::Option* seedOpt =
      app.add_option("--seed", seed, "random seed (windowed default: a new one each start)");
  app.add_option("--screen", screen, "headless screen size in pixels, WxH");
  app.add_flag("--dev-keys", devKeys, "switch on the developer shortcuts");
  bool testMode = false;
  app.add_flag("--test-mode", testMode,
               "with --dev-keys: every level open in stage select, and no level progress saved");
  app.add_option("--script", script, "harness script file, or - for standard input");
  std::string replayFile;
  bool verify = false;
  app.add_option("--replay", replayFile, "a replay file to play (in the window, or headless)");
  app.add_flag("--verify", verify, "with --headless --replay: print the final state as JSON");
  app.add_flag("--verbose", verbose, "print every line of the game's log (the harness always does)");
  app.add_option("--services", services, "harness services: scripted, local or HOST:PORT")
      ->capture_default_str();
  app.add_option("--server", server, "the games server to use, HOST:PORT (default: the game's own)");
  int botStrength = 3;
  app.add_option("--bot-strength", botStrength, "the battle's bot opponent on the game's own server, 1 to 5")
      ->check(CLI::Range(1, 5));
  double botSpeed = 1;
  app.add_option("--bot-speed", botSpeed,
                 "with --headless --services local: the bot opponent's game seconds a real second (soaks)")
      ->check(CLI::Range(0.1, 100.0));
#ifdef QUARROW_WINDOWED
  // The options are bound to wo before parsing, so it has to exist here and live on until
  // runWindowed.
  platform::WindowOptions wo;
  platform::addWindowOptions(app, wo);
#endif
  cli::addProgramFlags(app, manPage());
  // On a parse error or a request for help this macro returns from main, so the code below sees
  // only options that passed their checks.
  CLI11_PARSE(app, argc, argv);
  // Set before the modes part, so replay, harness and window all start with it.
  Vars::isTest = testMode;

  // Has to be tested before plain --headless, which would otherwise win and ignore the replay
  // file.
  if (headless && !replayFile.empty()) return runReplayHeadless(replayFile, verify);
  if (headless) return runHeadless(dataDir, seed, screen, devKeys, services, script, {botStrength, botSpeed});
#ifdef QUARROW_WINDOWED
  // A player's console shows warnings only.
  eng::setVerboseLog(verbose);
  {
    qsrv::HostPort hp;
    if (!server.empty() && (!qsrv::parseHostPort(server, hp) || hp.port == 0)) {
      std::cerr << "quarrow: --server wants HOST:PORT\n";
      return 2;
    }
    const std::string dir = dataDir.empty() ? platform::defaultDataDir() : dataDir;
    // dir and server are copied into the lambda because both go out of scope at the end of this
    // block, before the window runs.
    setServiceBackendsFactory([dir, server] { return networkServiceBackends(dir, server, true); });
    // On the game's own server the battle's opponent is a bot, started when a battle is asked for.
    platform::installBotLauncher(dir, botStrength);
  }
  wo.dataDir = dataDir;
  // A player gets a new shuffle every start; a given seed repeats a game exactly.
  wo.seed = seedOpt->count() ? seed
                             : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  wo.devKeys = devKeys;
  wo.replayFile = replayFile;
  int rc = platform::runWindowed(wo);
  // Runs once the window has closed, whatever code it returned.
  platform::stopBotOpponent();
  return rc;
#else
  std::cerr << "quarrow: this build has no window; use --headless\n";
  return 2;
#endif
}
