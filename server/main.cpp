// quarrow-server: the games service (accounts, leaderboards, achievements, saved games) over TCP.
#include <sys/resource.h>
#include <sys/stat.h>
#include <systemd/sd-daemon.h>

#include <CLI/CLI.hpp>
#include <asio.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/program_cli.h"
#include "engine/folder_lock.h"
#include "server/core/address.h"
#include "server/core/server.h"
#include "server/embedded_server.h"

namespace {

// Every connection is a descriptor: take all the system allows.
void raiseDescriptorLimit() {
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
      "It keeps its database in the data folder and stops cleanly on SIGINT or SIGTERM. Under systemd "
      "(Type=notify) it tells the service manager when it is listening.";
  m.sections = {
      {"FILES",
       {{"/etc/quarrow/server.json", "the packaged unit's configuration: leaderboards and achievements"},
        {"/var/lib/quarrow-server", "the packaged unit's data folder (its StateDirectory)"}}},
  };
  m.seeAlso = {"quarrow(6)", "quarrow-bot(6)", "systemd.service(5)"};
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"quarrow-server: the games service of Quarrow"};
  std::string listen = "127.0.0.1:7710", dataDir = ".", configFile;
  size_t maxConnections = qsrv::Limits{}.maxConnections;
  double frameRate = qsrv::Limits{}.framesPerSecond;
  app.add_option("--listen", listen, "address to listen on, HOST:PORT (port 0: a free one)");
  app.add_option("--data-dir", dataDir, "folder of the database");
  app.add_option("--config", configFile, "JSON file of the leaderboards and achievements");
  app.add_option("--max-connections", maxConnections, "connections served at once")->capture_default_str();
  app.add_option("--frame-rate", frameRate, "frames a second one connection may send (bursts of four times)")
      ->check(CLI::Range(1.0, 1e6))
      ->capture_default_str();
  double botWait = -1;
  app.add_option("--bot-wait", botWait, "seconds a battle player waits for a person before a bot (default 8)")
      ->check(CLI::Range(0.0, 600.0));
  double roomRate = qsrv::GamesConfig{}.roomMessagesPerSecond;
  app.add_option("--room-rate", roomRate,
                 "battle room messages a second one connection may send (bursts of three times)")
      ->check(CLI::Range(1.0, 100000.0));
  // What all peers together, and one address, may cost the server (README, docs/PROTOCOL.md).
  const qsrv::Limits d;
  double budgetMiB = static_cast<double>(d.memoryBudget) / (1 << 20),
         frameTime = d.frameTime.count() / 1000.0, signInTime = d.signInTimeout.count() / 1000.0;
  size_t perAddress = d.maxConnectionsPerAddress, maxWaiting = d.maxWaiting;
  double accountsPerMinute = d.accountsPerMinute, addressMiB = d.bytesPerMinutePerAddress / (1 << 20),
         serverMiB = d.bytesPerMinute / (1 << 20);
  bool limitLoopback = false;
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
  CLI11_PARSE(app, argc, argv);

  qsrv::HostPort at;
  if (!qsrv::parseHostPort(listen, at)) {
    std::cerr << "quarrow-server: --listen wants HOST:PORT, e.g. 127.0.0.1:7710\n";
    return 2;
  }
  qsrv::GamesConfig config = qsrv::defaultGamesConfig();
  if (!configFile.empty()) {
    std::ifstream in(configFile);
    std::stringstream text;
    text << in.rdbuf();
    try {
      if (!in) throw std::runtime_error("cannot read it");
      config = qsrv::gamesConfigFromJsonText(text.str());
    } catch (const std::exception& e) {
      std::cerr << "quarrow-server: " << configFile << ": " << e.what() << "\n";
      return 2;
    }
  }
  if (botWait >= 0) config.botWaitSeconds = botWait;
  if (printConfig) {
    std::cout << qsrv::gamesConfigToJsonText(config);
    return 0;
  }
  config.roomMessagesPerSecond = roomRate;
  mkdir(dataDir.c_str(), 0700);
  // One server per data folder: a second one would overwrite what the first acknowledged.
  eng::FolderLock lock(dataDir);
  if (!lock.held()) {
    std::cerr << "quarrow-server: the data folder " << dataDir << " "
              << (lock.busy() ? "is in use by another server" +
                                    (lock.holder() ? " (process " + std::to_string(lock.holder()) + ")" : "")
                              : "cannot be locked (" + lock.why() + ")")
              << "; not started\n";
    return 1;
  }
  raiseDescriptorLimit();

  try {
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
    qsrv::Server server(io, std::make_unique<qsrv::Database>(qsrv::databasePathIn(dataDir)), config, limits);
    asio::ip::tcp::resolver resolver(io);
    auto found = resolver.resolve(at.host, std::to_string(at.port), asio::ip::resolver_base::passive);
    auto bound = server.listen(*found.begin());
    std::printf("quarrow-server listening on %s\n",
                qsrv::formatHostPort(bound.address().to_string(), bound.port()).c_str());
    std::fflush(stdout);
    // Under systemd (Type=notify): the service is up once it listens. Nothing elsewhere.
    sd_notify(0, "READY=1");
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const asio::error_code&, int) {
      qsrv::serverLog("stopping");
      sd_notify(0, "STOPPING=1");
      server.stop();
      io.stop();
    });
    for (;;) {
      try {
        io.run();
        break;
      } catch (const std::exception& e) {
        qsrv::serverLog(std::string("error: ") + e.what());
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "quarrow-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
