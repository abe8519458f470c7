#include "app/harness.h"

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
  for (long i = 0; i < n; ++i) world.step();
}

eng::GameObject* Context::object(const std::string& path) const {
  return world.findPath(path);
}

// Commands that later parts of the game answer; until they land they say so.
static const char* kLater[] = {"board",   "setcell", "next",  "signin",
                               "signout", "ads",     "store", "screenshot"};

int run(eng::World& w, std::istream& in, std::ostream& out) {
  Context ctx{w, out};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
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
