// quarrow-server: the games service (accounts, leaderboards, achievements, saved games) over TCP.
#include <sys/resource.h>
#include <sys/stat.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <asio.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "cli/program_cli.h"
#include "engine/folder_lock.h"
#include "server/core/address.h"
#include "server/core/config_file.h"
#include "server/core/ops_endpoint.h"
#include "server/core/server.h"
#include "server/embedded_server.h"
#include "server/store/pg_stores.h"
#include "server/store/redis_boards.h"
#include "server/store/store_choice.h"

namespace {

// Every connection is a descriptor: take all the system allows.
void raiseDescriptorLimit() {
  // Raises the soft limit to the hard one, which needs no privilege. A failure is ignored, and the
  // server then runs with the limit it was given.
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
}

cli::ManPage manPage() {
  cli::ManPage m;
  m.name = "quarrow-server";
  m.section = 8;
  m.summary = "the games service of Quarrow";
  m.description =
      "Serves Quarrow's accounts, leaderboards, achievements, saved games and battle matchmaking over TCP. "
      "It keeps its database in the data folder, or with --postgres and --redis shares PostgreSQL and Redis "
      "with other nodes (docs/DEPLOY.md), and stops cleanly on SIGINT or SIGTERM. Under systemd "
      "(Type=notify) it tells the service manager when it is listening.";
  m.sections = {
      {"FILES",
       {{"/etc/quarrow/server.json", "the packaged unit's configuration: leaderboards and achievements"},
        {"/var/lib/quarrow-server", "the packaged unit's data folder (its StateDirectory)"}}},
  };
  m.seeAlso = {"quarrow(6)", "quarrow-bot(6)", "systemd.service(5)"};
  return m;
}

// Returns the process's exit code: 2 for missing options, 1 for a failure while at work, 0 when
// every board is done.
int rebuildAllBoards(const qsrv::StoreOptions& store, const qsrv::GamesConfig& config) {
  if (store.postgres.empty() || store.redis.empty()) {
    std::cerr << "quarrow-server: --rebuild-boards needs --postgres and --redis\n";
    return 2;
  }
  try {
    // The tables are brought up to date before the store set opens on them. Boards are rebuilt one
    // after another, each named once it is done, so the output shows how far a failed run got.
    qsrv::PgConnection c(store.postgres);
    qsrv::migratePostgres(c);
    qsrv::PgStoreSet set(store.postgres, store.redis);
    for (const auto& board : config.boards) {
      set.redisBoards()->rebuild(board);
      std::printf("rebuilt %s\n", board.c_str());
    }
  } catch (const std::exception& e) {
    std::cerr << "quarrow-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// The words of --config FILE's options go before the command line's, so that the command line wins.
std::vector<std::string> wordsWithConfig(int argc, char** argv, qsrv::ConfigFile& file) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string path;
  // A search by hand, since the file must be read before CLI11 parses anything. It accepts both
  // spellings, `--config FILE` and `--config=FILE`, and goes on to the end, so the last one wins,
  // as it does in the parser.
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--config" && i + 1 < words.size()) path = words[i + 1];
    if (words[i].rfind("--config=", 0) == 0) path = words[i].substr(9);
  }
  if (path.empty()) return words;
  // Filled for the caller too, which takes the games' part from it after parsing.
  file = qsrv::readConfigFile(path);
  words.insert(words.begin(), file.options.begin(), file.options.end());
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"quarrow-server: the games service of Quarrow"};
  // An option named by the config file and again on the command line takes the command line's.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string listen = "127.0.0.1:7710", dataDir = ".", configFile;
  // Defaults come from a fresh Limits, so the help text and the server share one source.
  size_t maxConnections = qsrv::Limits{}.maxConnections;
  double frameRate = qsrv::Limits{}.framesPerSecond;
  app.add_option("--listen", listen, "address to listen on, HOST:PORT (port 0: a free one)");
  app.add_option("--data-dir", dataDir, "folder of the database");
  app.add_option("--config", configFile,
                 "JSON file of the leaderboards and achievements, and of any option by its long name");
  app.add_option("--max-connections", maxConnections, "connections served at once")->capture_default_str();
  app.add_option("--frame-rate", frameRate, "frames a second one connection may send (bursts of four times)")
      ->check(CLI::Range(1.0, 1e6))
      ->capture_default_str();
  // Lies below the allowed range, so a negative value means the option was not given, while 0
  // stays a valid wait.
  double botWait = -1;
  app.add_option("--bot-wait", botWait, "seconds a battle player waits for a person before a bot (default 8)")
      ->check(CLI::Range(0.0, 600.0));
  qsrv::StoreOptions store;
  app.add_option(
      "--postgres", store.postgres,
      "PostgreSQL URL of the shared records (several nodes; e.g. postgresql://quarrow@127.0.0.1/quarrow)");
  app.add_option("--redis", store.redis, "HOST:PORT of the Redis shared by the nodes (with --postgres)");
  app.add_option("--store-threads", store.threads, "connections to the shared store, each on its own thread")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  qsrv::LogLevel logLevel = qsrv::LogLevel::Info;
  const std::map<std::string, qsrv::LogLevel> levels = {{"error", qsrv::LogLevel::Error},
                                                        {"warn", qsrv::LogLevel::Warn},
                                                        {"info", qsrv::LogLevel::Info},
                                                        {"debug", qsrv::LogLevel::Debug}};
  app.add_option("--log-level", logLevel, "lines written to stderr: error, warn, info (the default) or debug")
      ->transform(CLI::CheckedTransformer(levels, CLI::ignore_case));
  std::string nodeAddress;
  app.add_option(
      "--node-address", nodeAddress,
      "HOST:PORT players reach this node at, for the battle's rooms (with --redis; default: --listen's)");
  std::string opsListen;
  app.add_option("--ops-listen", opsListen, "HOST:PORT of /healthz and /metrics (keep it on loopback)");
  std::string backupFile;
  app.add_option(
      "--backup", backupFile,
      "copy the data folder's database into FILE (while a server may be running on it), then exit");
  bool rebuildBoards = false;
  app.add_flag("--rebuild-boards", rebuildBoards,
               "build every board in Redis again from PostgreSQL, then exit (with --postgres and --redis)");
  double roomRate = qsrv::GamesConfig{}.roomMessagesPerSecond;
  app.add_option("--room-rate", roomRate,
                 "battle room messages a second one connection may send (bursts of three times)")
      ->check(CLI::Range(1.0, 100000.0));
  // What all peers together, and one address, may cost the server (README, docs/PROTOCOL.md).
  const qsrv::Limits d;
  // Shown in MiB and seconds, kept in bytes and milliseconds: 1 << 20 is the bytes of a MiB. The
  // conversion is undone where the Limits are filled in below, and the two must stay in step.
  double budgetMiB = static_cast<double>(d.memoryBudget) / (1 << 20),
         frameTime = d.frameTime.count() / 1000.0, signInTime = d.signInTimeout.count() / 1000.0;
  size_t perAddress = d.maxConnectionsPerAddress, maxWaiting = d.maxWaiting;
  double accountsPerMinute = d.accountsPerMinute, addressMiB = d.bytesPerMinutePerAddress / (1 << 20),
         serverMiB = d.bytesPerMinute / (1 << 20);
  bool limitLoopback = false;
  // The parser keeps a reference to `value` and writes it during app.parse, so only variables that
  // live on in main may be passed. The bounds are doubles for counts and sizes alike.
  auto ranged = [&app](const char* name, auto& value, const char* help, double lo, double hi) {
    app.add_option(name, value, help)->check(CLI::Range(lo, hi))->capture_default_str();
  };
  ranged("--memory-budget", budgetMiB, "MiB all connections' buffered frames and answers may hold", 1.0, 1e6);
  ranged("--frame-time", frameTime, "seconds a frame larger than 64 KiB has to arrive once let in", 0.1,
         3600.0);
  ranged("--connections-per-address", perAddress, "connections from one address at once", 1, 1000000);
  ranged("--max-waiting", maxWaiting, "connections not signed in at once", 1, 1000000);
  ranged("--sign-in-time", signInTime,
         "seconds a connection may stay without signing in before it may make room for another", 0.1, 3600.0);
  ranged("--accounts-per-minute", accountsPerMinute,
         "accounts one address may make a minute (bursts of twice)", 0.01, 1e6);
  ranged("--mib-per-minute-per-address", addressMiB,
         "MiB one address's accounts may add to the disk a minute", 0.01, 1e6);
  ranged("--mib-per-minute", serverMiB, "MiB all accounts together may add to the disk a minute", 0.01, 1e7);
  app.add_flag("--limit-loopback", limitLoopback,
               "count loopback peers per address too (they are this machine's own)");
  bool printConfig = false;
  app.add_flag("--print-config", printConfig,
               "print the games configuration (the default, or --config's) as JSON and exit");
  cli::addProgramFlags(app, manPage());

  qsrv::ConfigFile file;
  std::vector<std::string> words;
  // Runs before the parser, so an unreadable configuration file ends the program even when only
  // the help was asked for.
  try {
    words = wordsWithConfig(argc, argv, file);
  } catch (const std::exception& e) {
    std::cerr << "quarrow-server: --config: " << e.what() << "\n";
    return 2;
  }
  try {
    // CLI11 takes a vector of words from its back, so they go in reversed; otherwise options and
    // their values would change places.
    std::reverse(words.begin(), words.end());
    app.parse(words);
  } catch (const CLI::ParseError& e) {
    // A request for help arrives here as well; exit prints what belongs to it and returns the
    // matching code.
    return app.exit(e);
  }

  qsrv::HostPort at;
  // Checked before anything is opened, unlike --node-address and --ops-listen, which are looked at
  // only once the server is listening.
  if (!qsrv::parseHostPort(listen, at)) {
    std::cerr << "quarrow-server: --listen wants HOST:PORT, e.g. 127.0.0.1:7710\n";
    return 2;
  }
  qsrv::GamesConfig config = qsrv::defaultGamesConfig();
  if (!configFile.empty()) {
    try {
      config = qsrv::gamesConfigFromJsonText(file.gamesJson);
    } catch (const std::exception& e) {
      std::cerr << "quarrow-server: " << configFile << ": " << e.what() << "\n";
      return 2;
    }
  }
  // The option overrides the file, and is applied first so that --print-config works on the
  // result.
  if (botWait >= 0) config.botWaitSeconds = botWait;
  if (printConfig) {
    std::cout << qsrv::gamesConfigToJsonText(config);
    return 0;
  }
  config.roomMessagesPerSecond = roomRate;
  // This and the backup end before the folder lock is taken, so both can run beside a server that
  // holds it.
  if (rebuildBoards) return rebuildAllBoards(store, config);
  if (!backupFile.empty()) {
    try {
      // An existing file would be overwritten page by page: a backup goes to a new one.
      if (access(backupFile.c_str(), F_OK) == 0) throw std::runtime_error(backupFile + " exists already");
      // Opening a database creates a missing one, so without this test a mistyped folder would
      // yield an empty backup.
      if (access(qsrv::databasePathIn(dataDir).c_str(), R_OK) != 0)
        throw std::runtime_error("no database in " + dataDir);
      qsrv::Database(qsrv::databasePathIn(dataDir)).backupTo(backupFile);
      std::printf("backed up %s to %s\n", qsrv::databasePathIn(dataDir).c_str(), backupFile.c_str());
      return 0;
    } catch (const std::exception& e) {
      std::cerr << "quarrow-server: --backup: " << e.what() << "\n";
      return 1;
    }
  }
  // Makes only the last folder of the path, open to its owner alone. The result is not looked at:
  // a folder that exists already is the usual case, and one that could not be made shows up at the
  // lock.
  mkdir(dataDir.c_str(), 0700);
  // One server per data folder: a second one would overwrite what the first acknowledged.
  eng::FolderLock lock(dataDir);
  // The lock is declared outside the block that holds the server, so it is released only after the
  // server and its store are gone.
  if (!lock.held()) {
    std::cerr << "quarrow-server: the data folder " << dataDir << " "
              << (lock.busy() ? "is in use by another server" +
                                    (lock.holder() ? " (process " + std::to_string(lock.holder()) + ")" : "")
                              : "cannot be locked (" + lock.why() + ")")
              << "; not started\n";
    return 1;
  }
  raiseDescriptorLimit();
  qsrv::setServerLogLevel(logLevel);

  try {
    // Declared before the server, the endpoint and the signal set, so it outlives them: they are
    // destroyed in reverse order.
    asio::io_context io;
    qsrv::Limits limits;
    limits.maxConnections = maxConnections;
    limits.framesPerSecond = frameRate;
    limits.frameBurst = 4 * frameRate;
    auto ms = [](double seconds) { return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)); };
    limits.memoryBudget = static_cast<size_t>(budgetMiB * (1 << 20));
    limits.frameTime = ms(frameTime);
    limits.maxConnectionsPerAddress = perAddress;
    limits.maxWaiting = maxWaiting;
    limits.signInTimeout = ms(signInTime);
    limits.accountsPerMinute = accountsPerMinute;
    limits.accountBurst = 2 * accountsPerMinute;
    limits.bytesPerMinutePerAddress = addressMiB * (1 << 20);
    limits.bytesPerMinute = serverMiB * (1 << 20);
    limits.limitLoopback = limitLoopback;
    store.dataDir = dataDir;
    qsrv::Server server(io, qsrv::chooseStore(store, config), config, limits);
    asio::ip::tcp::resolver resolver(io);
    // Resolves names as well as addresses, but only the first result is listened on. `bound` has
    // the real port, also when 0 was asked for.
    auto found = resolver.resolve(at.host, std::to_string(at.port), asio::ip::resolver_base::passive);
    auto bound = server.listen(*found.begin());
    if (!store.redis.empty()) {
      qsrv::HostPort node;
      if (nodeAddress.empty()) {
        if (bound.address().is_unspecified())
          throw std::runtime_error("--node-address is needed: players cannot reach " + listen);
        nodeAddress = qsrv::formatHostPort(bound.address().to_string(), bound.port());
      } else if (!qsrv::parseHostPort(nodeAddress, node)) {
        throw std::runtime_error("--node-address wants HOST:PORT");
      }
      server.startNode({nodeAddress, qsrv::sharedQueueStore(store)});
    }
    // Declared outside the `if`, so the endpoint lives for as long as the loop below runs.
    std::unique_ptr<qsrv::OpsEndpoint> ops;
    if (!opsListen.empty()) {
      qsrv::HostPort o;
      if (!qsrv::parseHostPort(opsListen, o)) throw std::runtime_error("--ops-listen wants HOST:PORT");
      // make_address takes a numeric address and throws on a host name, unlike --listen, which is
      // resolved.
      ops = std::make_unique<qsrv::OpsEndpoint>(
          server, asio::ip::tcp::endpoint(asio::ip::make_address(o.host), o.port));
      qsrv::serverLog("health and metrics on " +
                      qsrv::formatHostPort(ops->bound().address().to_string(), ops->bound().port()));
    }
    std::printf("quarrow-server listening on %s\n",
                qsrv::formatHostPort(bound.address().to_string(), bound.port()).c_str());
    // Without a flush the line would sit in the buffer when stdout is a pipe, and a program
    // waiting there for the port would wait on.
    std::fflush(stdout);
    // Under systemd (Type=notify): the service is up once it listens. Nothing elsewhere.
    sd_notify(0, "READY=1");
    // From here SIGINT and SIGTERM no longer end the process by themselves. The wait is started
    // once, so a second signal during the drain does not cut it short.
    asio::signal_set signals(io, SIGINT, SIGTERM);
    // A stop lets the answers in flight go out and tells every client Bye, for at most 4 s.
    signals.async_wait([&](const asio::error_code&, int) {
      qsrv::serverLog("stopping");
      sd_notify(0, "STOPPING=1");
      // Handing io.stop to the drain is what lets run() below return, so the program ends only
      // after the drain.
      server.drain(std::chrono::milliseconds(4000), [&io] { io.stop(); });
    });
    for (;;) {
      // An exception from one handler is logged and the loop runs on, so it does not end the
      // service for everyone else. A normal return, after io.stop, leaves the loop.
      try {
        io.run();
        break;
      } catch (const std::exception& e) {
        qsrv::serverLog(qsrv::LogLevel::Error, std::string("error: ") + e.what());
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "quarrow-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
