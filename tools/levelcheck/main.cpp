// levelcheck: the level validator. The bot plays every level (or a sample) on several seeds, and
// the run fails when a level is not cleared in at least two of three seeds or is cleared by its
// first piece. It can write the table and the curve picture to the docs.
//
//   levelcheck [--levels A-B | --sample N] [--seeds S] [--plain-seeds P] [--jobs J] [--model]
//              [--doc docs/levels.md] [--png docs/levels.png]
//   levelcheck --sheet A-B PNG [STEP]     the layouts of those levels on one picture
//
// --model plays on the bot's model of the well instead of the game (no timing; for tuning).
// --plain-seeds also has the bot without look-ahead play each level on that many seeds (it only
// shows in the measures: a level is judged by the full bot).
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelcheck/measures.h"
#include "tools/levelcheck/report.h"
#include "tools/levelcheck/runs.h"
#include "tools/levelgen/design.h"

namespace {

struct Options {
  int from = 1, to = levelgen::kLevels, sample = 0, seeds = 3, plainSeeds = 1, jobs = 1;
  bool model = false;
  std::string doc, png;
};

// "A-B" or "N": levels A to B, both in the pack.
bool range(const std::string& s, int& a, int& b) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, a);
  if (ec != std::errc()) return false;
  b = a;
  if (p != end) {
    if (*p != '-') return false;
    auto [q, ec2] = std::from_chars(p + 1, end, b);
    if (ec2 != std::errc() || q != end) return false;
  }
  return a >= 1 && b >= a && b <= levelgen::kLevels;
}

std::vector<int> chosenLevels(const Options& o) {
  std::vector<int> out;
  if (o.sample > 0) {
    // Evenly spread from the first to the last, both included.
    for (int k = 0; k < o.sample; ++k) {
      // A sample of one would divide by zero, hence the special case. If kLevels were 1000, a
      // sample of 5 would give 1, 250, 500, 750 and 1000.
      int n = o.sample == 1 ? 1 : 1 + (levelgen::kLevels - 1) * k / (o.sample - 1);
      // n never falls as k grows, so comparing with the last entry is enough to drop the repeats
      // that a sample larger than the number of levels produces.
      if (out.empty() || out.back() != n) out.push_back(n);
    }
  } else {
    for (int n = o.from; n <= o.to; ++n) out.push_back(n);
  }
  return out;
}

// A file that cannot be opened reads as an empty string. main counts on this for a document that
// does not exist yet.
std::string readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The levels as the game reads them, from the committed files: enough for the table of runs in
// the game, without the design's minutes of fitting. Empty, with the reason, when a file does
// not read.
std::vector<levelgen::LevelSpec> committedLevels() {
  std::vector<levelgen::LevelSpec> out;
  for (int n = 1; n <= levelgen::kLevels; ++n) {
    std::string path = std::string(QUARROW_DATA_ROOT) + "/assets/map/LEVEL/" + std::to_string(n) + ".txt";
    levelgen::LevelSpec s;
    s.number = n;
    s.difficulty = levelgen::difficultyOf(n);
    std::string why;
    if (!levelgen::readLevelText(readFile(path), s, why)) {
      std::cerr << "levelcheck: " << path << " " << why << "\n";
      return {};
    }
    out.push_back(s);
  }
  return out;
}

int sheet(const std::vector<std::string>& args) {
  int a = 0, b = 0;
  if (!range(args[0], a, b)) {
    std::cerr << "levelcheck: --sheet wants A-B PNG [STEP]\n";
    return 2;
  }
  int step = 1;
  if (args.size() > 2) {
    auto [p, ec] = std::from_chars(args[2].data(), args[2].data() + args[2].size(), step);
    if (ec != std::errc() || p != args[2].data() + args[2].size() || step < 1) {
      std::cerr << "levelcheck: --sheet's STEP wants a number from 1\n";
      return 2;
    }
  }
  std::vector<levelcheck::LayoutPicture> pics;
  for (const auto& s : levelgen::designLevels()) {
    if (s.number < a || s.number > b || s.number % step) continue;
    levelcheck::LayoutPicture p;
    p.level = s.number;
    for (int r = 0; r < 19; ++r)
      for (int c = 0; c < 11; ++c) p.code[r][c] = s.layout.code[r][c];
    p.caption = s.motif;
    pics.push_back(p);
  }
  return levelcheck::drawLayouts(pics, args[1]) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"levelcheck: the bot plays the levels on several seeds; a level not cleared is a failure"};
  Options o;
  std::string levelRange;
  std::vector<std::string> sheetArgs;
  app.add_option("--levels", levelRange, "the levels A-B (default: all)")->check([](const std::string& v) {
    int a = 0, b = 0;
    return range(v, a, b) ? std::string() : "levels A-B from 1 to " + std::to_string(levelgen::kLevels);
  });
  app.add_option("--sample", o.sample, "N levels evenly spread over the pack instead")
      ->check(CLI::Range(1, levelgen::kLevels));
  app.add_option("--seeds", o.seeds, "seeds a level is played on")->check(CLI::Range(1, 1000));
  app.add_option("--plain-seeds", o.plainSeeds, "seeds the bot without look-ahead plays too")
      ->check(CLI::Range(0, 1000));
  app.add_option("--jobs", o.jobs, "worker processes")->check(CLI::Range(1, 256));
  app.add_option("--doc", o.doc, "write the table to this markdown file (docs/levels.md)");
  app.add_option("--png", o.png, "draw the curve to this picture (docs/levels.png)");
  app.add_flag("--model", o.model, "play on the bot's model of the well instead of the game (for tuning)");
  app.add_option("--sheet", sheetArgs, "only draw the layouts of levels A-B on one picture: A-B PNG [STEP]")
      ->expected(2, 3);
  CLI11_PARSE(app, argc, argv);
  if (!sheetArgs.empty()) return sheet(sheetArgs);
  if (!levelRange.empty()) range(levelRange, o.from, o.to);
  std::vector<int> levels = chosenLevels(o);
  // The measures of the report look at the design (a picture's colours), and the model plays
  // it; the runs in the game need only what the files say.
  auto specs = o.model || !o.doc.empty() ? levelgen::designLevels() : committedLevels();
  if (specs.empty()) return 2;
  struct Job {
    int level, seed;
    bool plain;
  };
  std::vector<Job> jobs;
  for (int n : levels) {
    for (int s = 1; s <= o.seeds; ++s) jobs.push_back({n, s, false});
    for (int s = 1; s <= o.plainSeeds; ++s) jobs.push_back({n, s, true});
  }
  bots::Strength plain;
  plain.depth = 1;
  std::vector<levelcheck::Run> runs(jobs.size());

  // The runs are shared out over worker processes (the game keeps one world per process); each
  // writes its results to a file of its own.
  std::string dir = std::filesystem::temp_directory_path() / ("levelcheck." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<pid_t> workers;
  for (int w = 0; w < o.jobs; ++w) {
    pid_t pid = fork();
    if (pid < 0) {
      std::perror("levelcheck: fork");
      return 2;
    }
    if (pid == 0) {
      std::ofstream out(dir + "/" + std::to_string(w));
      for (size_t i = static_cast<size_t>(w); i < jobs.size(); i += static_cast<size_t>(o.jobs)) {
        const Job& j = jobs[i];
        uint64_t seed = static_cast<uint64_t>(j.seed);
        levelcheck::Run r = o.model
                                ? levelcheck::playOnModel(specs[j.level - 1], seed * 7919 + j.level,
                                                          j.plain ? plain : bots::Strength{})
                                : levelcheck::playInGame(j.level, seed, j.plain ? plain : bots::Strength{});
        out << i << " " << r.won << " " << r.pieces << " " << r.frames << " " << r.height << " "
            << (r.why.empty() ? "-" : r.why) << "\n";
        out.flush();
      }
      std::_Exit(out ? 0 : 1);
    }
    workers.push_back(pid);
  }
  bool workersOk = true;
  for (pid_t p : workers) {
    int st = 0;
    waitpid(p, &st, 0);
    workersOk = workersOk && WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  std::vector<bool> got(jobs.size(), false);
  for (int w = 0; w < o.jobs; ++w) {
    std::istringstream in(readFile(dir + "/" + std::to_string(w)));
    size_t i;
    levelcheck::Run r;
    while (in >> i >> r.won >> r.pieces >> r.frames >> r.height) {
      std::getline(in, r.why);
      if (!r.why.empty() && r.why[0] == ' ') r.why.erase(0, 1);
      if (r.why == "-") r.why.clear();
      if (i < runs.size()) runs[i] = r, got[i] = true;
    }
  }
  std::filesystem::remove_all(dir);

  std::vector<levelcheck::LevelResult> results, plainResults;
  int failed = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (!got[i]) runs[i].why = "no result";
    if (jobs[i].plain) {
      if (plainResults.empty() || plainResults.back().level != jobs[i].level) {
        plainResults.emplace_back();
        plainResults.back().level = jobs[i].level;
      }
      plainResults.back().runs.push_back(runs[i]);
      continue;
    }
    if (results.empty() || results.back().level != jobs[i].level) {
      const levelgen::LevelSpec& s = specs[jobs[i].level - 1];
      levelcheck::LevelResult r;
      r.level = s.number;
      r.difficulty = s.difficulty;
      for (const levelgen::GoalSpec& g : s.goal) {
        std::string w = levelcheck::goalWords(g.type, g.count);
        if (!w.empty()) r.goals += (r.goals.empty() ? "" : ", ") + w;
      }
      results.push_back(r);
    }
    results.back().runs.push_back(runs[i]);
  }
  for (const levelcheck::LevelResult& r : results) {
    bool firstPiece = false;
    for (const levelcheck::Run& run : r.runs) firstPiece = firstPiece || (run.won && run.pieces <= 1);
    bool bad = !r.passes() || firstPiece;
    failed += bad;
    std::printf("%4d %4d %d/%zu %6.1f %s%s\n", r.level, r.difficulty, r.wins(), r.runs.size(), r.meanPieces(),
                r.goals.c_str(),
                bad ? (firstPiece ? "   <-- cleared by its first piece" : "   <-- not cleared") : "");
  }
  std::printf("levelcheck: %zu levels, %d failing\n", results.size(), failed);

  if (!o.png.empty() && !levelcheck::drawCurve(results, o.png))
    std::cerr << "levelcheck: cannot write " << o.png << "\n";
  if (!o.doc.empty()) {
    std::string how = "Played by `build/release/tools/levelcheck --seeds " + std::to_string(o.seeds) +
                      (o.model ? " --model" : "") + "`: the AI player (`bots/`) on " +
                      (o.model ? "the bot's model of the well, without the game's timing"
                               : "the game itself, headless at 60 frames a second, through the game's keys") +
                      ", seeds 1 to " + std::to_string(o.seeds) +
                      ". A run is lost at the first game over (no continue).";
    std::string png = o.png.empty() ? "" : std::filesystem::path(o.png).filename().string();
    std::string doc = readFile(o.doc);
    std::ofstream out(o.doc, std::ios::binary);
    std::vector<levelgen::LevelSpec> played;
    for (const levelcheck::LevelResult& r : results) played.push_back(specs[r.level - 1]);
    std::string measures = levelcheck::measuresMarkdown(levelcheck::measure(played, results, plainResults));
    doc = levelcheck::replaceSection(doc, measures, "measures");
    out << levelcheck::replaceSection(doc, levelcheck::markdown(results, png, how), "validation");
  }
  return failed || !workersOk ? 1 : 0;
}
