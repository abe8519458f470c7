// arcaderun: the AI player plays the arcade on the real game, headless, from stage 1 through the
// game's own keys, going on at every next-round panel and declining every continue, until the run is
// over. It tells how far each seed got and with what score, and can put that table into
// docs/levels.md; with --record it writes the run as a harness script (the golden replay's input).
//   arcaderun [--seeds 1,2,3] [--max-minutes M] [--docs docs/levels.md]
//   arcaderun --record FILE --seed N [--texts DIR] [--stars S] [--continues C]
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bots/core_view.h"
#include "bots/player.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/scripted_services.h"
#include "state/vars.h"

namespace {

struct Run {
  int stage = 0;  // the stage the run ended on
  int score = 0;
  int pieces = 0;
  double minutes = 0;   // of game time
  bool capped = false;  // stopped by the time cap, still alive
};

const char* kKeyNames[] = {"Left", "Right", "Up", "Down", "Space", "Escape", "1", "2", "3", "4", "A"};

// Writes down what the script must do before each frame: the keys that changed, and the frames in
// between as one `frames N`.
class Recorder {
 public:
  explicit Recorder(std::ostream* out) : out_(out) {}
  void line(const std::string& l) {
    if (!out_) return;
    flush();
    *out_ << l << "\n";
  }
  // After a frame ran: the keys this frame saw go down or up.
  void frameRan(const eng::Input& in) {
    if (!out_) return;
    std::vector<std::string> keys;
    for (int k = 0; k < static_cast<int>(eng::Key::Count); ++k) {
      auto key = static_cast<eng::Key>(k);
      if (in.GetKeyDown(key)) keys.push_back(std::string("key down ") + kKeyNames[k]);
      if (in.GetKeyUp(key)) keys.push_back(std::string("key up ") + kKeyNames[k]);
    }
    if (keys.empty()) {
      ++idle_;
      return;
    }
    // The key lines stand before the frame that saw them.
    if (idle_ > 0) *out_ << "frames " << idle_ << "\n";
    idle_ = 0;
    for (auto& k : keys) *out_ << k << "\n";
    ++idle_;
  }
  void flush() {
    if (out_ && idle_ > 0) *out_ << "frames " << idle_ << "\n";
    idle_ = 0;
  }

 private:
  std::ostream* out_;
  long idle_ = 0;
};

void click(eng::World& w, Recorder& rec, const std::string& path) {
  rec.line("click \"" + path + "\"");
  eng::GameObject* o = w.findPath(path);
  auto* t = o ? o->GetComponent<eng::TouchArea>() : nullptr;
  if (!t) {
    std::fprintf(stderr, "arcaderun: no button %s\n", path.c_str());
    return;
  }
  eng::Ref<eng::TouchArea> keep(t);
  t->press();
  if (keep) keep->release(true);
}

Run playRun(uint64_t seed, const bots::Strength& strength, double maxMinutes, const std::string& texts,
            int stars, int continues, std::ostream* script) {
  platform::WorldOptions o;
  o.seed = seed;
  o.recordEvents = true;
  auto w = platform::makeFreshGameWorld(o);
  w->app.localeCountry = [] { return std::string("US"); };
  Recorder rec(script);
  rec.line("# The arcade played by the AI player, recorded by tools/arcaderun --record FILE --seed " +
           std::to_string(seed) + (texts.empty() ? "" : " --texts " + texts) +
           (stars ? " --stars " + std::to_string(stars) : "") +
           (continues ? " --continues " + std::to_string(continues) : "") + "; replay it with --seed " +
           std::to_string(seed) + " from the folder the texts are named from.");
  if (!texts.empty())
    for (int n = 1; n <= 30; ++n) {
      std::string f = texts + "/" + std::to_string(n) + ".txt";
      if (!std::filesystem::exists(f)) continue;
      w->resourceFiles["map/Arcade/" + std::to_string(n)] = f;
      rec.line("resource map/Arcade/" + std::to_string(n) + " " + f);
    }
  Run run;
  // As the harness's `scene` loads it: the load at the end of a frame, then its first frame.
  w->LoadScene("Arcade2");
  w->step();
  if (w->sceneName() != "Arcade2" || !w->lastLoadOk) {
    std::fprintf(stderr, "arcaderun: scene Arcade2 did not load\n");
    return run;
  }
  w->step();
  rec.line("scene Arcade2");
  // Signed in, so that the arcade board is posted (the saved-game chooser of a first sign-in has
  // been offered before).
  if (auto* g = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games())) {
    w->prefs->SetInt("loadGame", 1);
    rec.line("pref loadGame 1");
    g->answerSignIn(true, "");
    rec.line("signin ok");
  }
  // The scene has read the stored stars; these are the run's.
  if (stars) {
    Vars::starCount = stars;
    rec.line("var starCount " + std::to_string(stars));
  }
  AcadeManager* am = w->Find("AcadeManager")->GetComponent<AcadeManager>();
  bots::CoreView<PlayCore> view(*am, bots::Rules::Arcade);
  bots::Player bot(strength);
  const long maxFrames = static_cast<long>(maxMinutes * 60 * 60);
  long frame = 0;
  for (; frame < maxFrames; ++frame) {
    // The buttons are pressed as the harness's `click` presses them, between frames.
    if (am->isCheckNext) {
      click(*w, rec, "UI Root/nextPanel/nextBtn");
    } else if (am->isContinued) {
      bool pay = continues > 0 && Vars::starCount >= am->continueCost;
      if (pay) --continues;
      click(*w, rec, pay ? "UI Root/continuePanel/continueBtn" : "UI Root/continuePanel/closeBtn");
    } else if (am->gameEnd && am->pause) {
      break;  // the final screen
    }
    bot.frame(view, w->input);
    bool parked = am->isPark;
    int stage = am->stageNum;
    w->step();
    rec.frameRan(w->input);
    // What the game told the outside, after every lock; where the run stands, at every new stage.
    if (am->isPark && !parked) rec.line("events");
    if (am->stageNum != stage) {
      rec.line("get AcadeManager.stageNum");
      rec.line("get AcadeManager.score");
    }
  }
  bot.releaseAll(w->input);
  rec.flush();
  for (const char* q :
       {"events", "board AcadeManager", "get AcadeManager.score", "get AcadeManager.bestScore",
        "get AcadeManager.stageNum", "get \"UI Root/pausePanel/resultObj/resultRoundTxt\".label", "vars"})
    rec.line(q);
  run.stage = am->stageNum;
  run.score = am->score;
  run.pieces = bot.pieces();
  run.minutes = static_cast<double>(frame) / 3600.0;
  run.capped = frame >= maxFrames;
  w.reset();
  eng::setWorld(nullptr);
  return run;
}

// Two players: the bot as fast as the keys allow, and one paced like a good human player.
struct Pace {
  const char* name;
  bots::Strength strength;
};
const Pace kPaces[] = {
    {"fast (every input at once)", bots::Strength{2, 8, 0, 0, 1}},
    {"human pace (1.5 pieces/s, 10 frames to react, 4 frames a key)", bots::Strength{2, 8, 1.5, 10, 4}},
};

std::string table(const std::vector<uint64_t>& seeds, const std::vector<std::vector<Run>>& runs,
                  double maxMinutes) {
  std::ostringstream t;
  t << "| player | seed | stage reached | score | pieces | minutes played |\n|---|---|---|---|---|---|\n";
  for (size_t p = 0; p < runs.size(); ++p)
    for (size_t i = 0; i < runs[p].size(); ++i) {
      const Run& r = runs[p][i];
      char minutes[32];
      std::snprintf(minutes, sizeof minutes, "%.1f", r.minutes);
      t << "| " << kPaces[p].name << " | " << seeds[i] << " | " << r.stage
        << (r.capped ? " (still playing)" : "") << " | " << r.score << " | " << r.pieces << " | " << minutes
        << " |\n";
    }
  t << "\nEach run starts at stage 1, goes on at every next-round panel, declines every continue and ends at "
       "the game over (or after "
    << maxMinutes << " minutes of play). Made by `build/release/tools/arcaderun --docs docs/levels.md`.\n";
  return t.str();
}

// Puts the table between its two markers in the file, or adds the section at its end.
bool writeDocs(const std::string& path, const std::string& body) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string doc = ss.str();
  const std::string begin = "<!-- arcade run: begin -->", end = "<!-- arcade run: end -->";
  std::string section = begin + "\n" + body + end;
  size_t a = doc.find(begin), b = doc.find(end);
  if (a != std::string::npos && b != std::string::npos && b > a)
    doc.replace(a, b + end.size() - a, section);
  else
    doc += "\n## The arcade played by the bot\n\n" + section + "\n";
  std::ofstream out(path);
  out << doc;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The AI player plays the arcade from stage 1"};
  std::vector<uint64_t> seeds{1, 2, 3};
  double maxMinutes = 30;
  std::string docs, record, texts;
  uint64_t seed = 1;
  int stars = 0, continues = 0;
  app.add_option("--seeds", seeds, "seeds of the runs")->delimiter(',');
  app.add_option("--max-minutes", maxMinutes, "game time after which a run stops");
  app.add_option("--docs", docs, "the file to put the table into (docs/levels.md)");
  app.add_option("--record", record, "write one run as a harness script to FILE");
  app.add_option("--seed", seed, "the seed of the recorded run");
  app.add_option("--texts", texts, "read the stage texts N.txt from DIR (recorded as resource lines)");
  app.add_option("--stars", stars, "stars to start with");
  app.add_option("--continues", continues, "continues to pay for");
  CLI11_PARSE(app, argc, argv);

  if (!record.empty()) {
    std::ofstream out(record);
    Run r = playRun(seed, kPaces[0].strength, maxMinutes, texts, stars, continues, &out);
    std::printf("recorded seed %llu: stage %d, score %d, %d pieces\n", static_cast<unsigned long long>(seed),
                r.stage, r.score, r.pieces);
    return out ? 0 : 1;
  }
  std::vector<std::vector<Run>> runs;
  for (const Pace& p : kPaces) {
    runs.emplace_back();
    for (uint64_t s : seeds) {
      runs.back().push_back(playRun(s, p.strength, maxMinutes, texts, 0, 0, nullptr));
      const Run& r = runs.back().back();
      std::printf("%s, seed %llu: stage %d, score %d, %d pieces, %.1f min%s\n", p.name,
                  static_cast<unsigned long long>(s), r.stage, r.score, r.pieces, r.minutes,
                  r.capped ? " (capped)" : "");
    }
  }
  std::string t = table(seeds, runs, maxMinutes);
  if (docs.empty()) {
    std::fputs(t.c_str(), stdout);
    return 0;
  }
  return writeDocs(docs, t) ? 0 : 1;
}
