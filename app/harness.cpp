#include "app/harness.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

#include "app/harness_args.h"
#include "engine/log.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"

namespace harness {

using json = nlohmann::json;

static std::map<std::string, CommandFn>& commands() {
  static std::map<std::string, CommandFn> c;
  return c;
}

bool registerCommand(const std::string& name, CommandFn fn) {
  commands()[name] = std::move(fn);
  return true;
}

void Context::answer(const json& j) {
  out << j.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
}

void Context::answerOrdered(const nlohmann::ordered_json& j) {
  out << j.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
}

void Context::runFrames(long n) {
  n = std::min(n, maxFrames);
  for (long i = 0; i < n; ++i) world.step();
}

eng::GameObject* Context::object(const std::string& path) const {
  return world.findPath(path);
}

// Commands that later parts of the game answer; until they land they say so.
static const char* kLater[] = {"board", "setcell", "next", "signin", "signout", "ads", "store", "screenshot"};

namespace {

// One line without its end; false at the end of the input. A line longer than kMaxLineBytes is
// not read to its end: `tooLong` is set.
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* sb = in.rdbuf();
  for (;;) {
    int ch = sb->sbumpc();
    if (ch == std::char_traits<char>::eof()) return !line.empty();
    if (ch == '\n') return true;
    if (line.size() >= kMaxLineBytes) {
      tooLong = true;
      return true;
    }
    line += static_cast<char>(ch);
  }
}

}  // namespace

int run(eng::World& w, std::istream& in, std::ostream& out, long maxFrames) {
  Context ctx{w, out};
  ctx.maxFrames = maxFrames;
  std::string line;
  bool tooLong = false;
  while (readLine(in, line, tooLong)) {
    if (tooLong) {
      ctx.answer({{"error", "a line longer than " + std::to_string(kMaxLineBytes / 1024) + " KiB"}});
      return 2;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The JSON reader takes a NUL byte for the end of its text, which would hide what follows.
    if (line.find('\0') != std::string::npos) {
      ctx.answer({{"error", "a NUL byte in the line"}});
      return 2;
    }
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> args;
    std::string err = splitArgs(line.substr(first), args);
    std::string name = args.empty() ? "" : args.front();
    if (err.empty()) {
      args.erase(args.begin());
      auto it = commands().find(name);
      if (it != commands().end()) {
        try {
          err = it->second(ctx, args);
        } catch (const std::exception& e) {
          err = name + ": " + e.what();
        }
      } else {
        bool later = false;
        for (const char* l : kLater) later = later || name == l;
        err = later ? "not available yet" : "unknown command " + name;
      }
    }
    if (err == "__quit__") return 0;
    if (!err.empty()) {
      ctx.answer({{"error", err}});
      return 2;
    }
  }
  return 0;
}

}  // namespace harness
