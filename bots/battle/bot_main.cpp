// quarrow-bot: the battle's bot opponent, a real client of a games server. It signs in under its own
// name, joins the quick-match queue as a bot and plays the battle scene through its keys and buttons,
// round after round, at real speed (or faster, for soak tests).
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "bots/battle/battle_bot.h"
#include "bots/battle/bot_run.h"
#include "cli/program_cli.h"
#include "engine/log.h"

namespace {

cli::ManPage manPage() {
  cli::ManPage m;
  m.name = "quarrow-bot";
  m.section = 6;
  m.summary = "a battle opponent for a Quarrow games server";
  m.description =
      "Signs in to a games server under its own name, joins the quick-match queue as a bot and plays "
      "battle rounds as a player would, through the game's keys and buttons. The game starts one against "
      "its own server when a battle is asked for.";
  m.seeAlso = {"quarrow(6)", "quarrow-server(8)"};
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"quarrow-bot: a battle opponent for a Quarrow games server"};
  bots::BotRunOptions o;
  app.add_option("--server", o.server, "the games server, HOST:PORT")->required();
  app.add_option("--strength", o.bot.strength, "1 (gentle) to 5 (relentless)")->check(CLI::Range(1, 5));
  app.add_option("--name", o.name, "the bot's display name");
  app.add_option("--rounds", o.bot.rounds, "rounds to play, then leave (0: play on)")
      ->check(CLI::Range(0, 1000000));
  app.add_option("--speed", o.speed, "game seconds a second of real time (for tests)")
      ->check(CLI::Range(0.1, 1000.0));
  app.add_option("--data-dir", o.dataDir,
                 "where the bot keeps its account (default: a new temporary folder)");
  app.add_option("--seed", o.seed, "random seed");
  app.add_flag("--check-mirror", o.checkMirror,
               "print each round as a JSON line with the own well at every report and the mirror after each");
  bool quiet = false;
  app.add_flag("--quiet", quiet, "only warnings on the console (the windowed game starts its bot so)");
  cli::addProgramFlags(app, manPage());
  CLI11_PARSE(app, argc, argv);
  if (quiet) eng::setVerboseLog(false);
  return bots::runBattleBot(o);
}
