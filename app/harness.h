#pragma once
// The scripted headless harness: one command a line, answers as one line of JSON each.
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace harness {

// `frames`, `wait` and `until` run at most this many frames at once, so no script spins for ever.
constexpr long kMaxFrames = 1000000;
// Longer script lines are refused.
constexpr size_t kMaxLineBytes = 64 * 1024;

struct Context {
  eng::World& world;
  std::ostream& out;
  // Prints one answer line and flushes it.
  void answer(const nlohmann::json& j);
  void answerOrdered(const nlohmann::ordered_json& j);
  // Runs frames as `frames N` does.
  void runFrames(long n);
  // The most frames `frames`, `wait` and `until` may run at once.
  long maxFrames = kMaxFrames;
  // Resolves a PATH argument (an object name, a "/" path, quotes already removed).
  eng::GameObject* object(const std::string& path) const;
};

// A command gets its arguments split as the harness reads them (quoted paths kept whole, a field
// suffix after a closing quote kept attached: `"UI Root/shop".countTxt`). It returns an empty string
// on success, else the error to answer with (the run then exits with status 2).
using CommandFn = std::function<std::string(Context&, const std::vector<std::string>& args)>;

// Commands register themselves from their own files:
//   static const bool reg = harness::registerCommand("board", [](Context& c, auto& args) { … });
bool registerCommand(const std::string& name, CommandFn fn);

// Runs a script from a stream; returns the exit status (0 at the end, 2 after an error).
int run(eng::World& w, std::istream& in, std::ostream& out, long maxFrames = kMaxFrames);

}  // namespace harness
