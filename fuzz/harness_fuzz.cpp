// Harness scripts come from tests, bots and people at a keyboard: the command reader must refuse
// what is not a command, never crash on it or run away with it.
#include <cstdint>
#include <sstream>
#include <string>

#include "app/harness.h"
#include "engine/scene_loader.h"
#include "fuzz/fuzz_env.h"
#include "platform/game_world.h"
#include "state/vars.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Commands that touch files stand aside: fuzzed text must never name a file to write or to read.
  for (const char* name : {"screenshot", "resource", "saved"})
    harness::registerCommand(name, [](harness::Context&, const std::vector<std::string>&) {
      return std::string("not while fuzzing");
    });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One world for the run: making one reads every shared template, which would cost far more than
  // the script. A script that loads a scene leaves it for the next; the parser is what is read here.
  static std::unique_ptr<eng::World> w = [] {
    fuzzing::useOwnSettings();
    // Most scripts load a scene; each file is parsed once.
    eng::keepParsedSceneFiles();
    platform::WorldOptions o;
    o.recordEvents = true;  // memory-only preferences: no data folder
    return platform::makeGameWorld(o);
  }();
  eng::setWorld(w.get());
  Vars::resetToStart();
  Vars::loadVars();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  // A few frames at most per command keep each input quick; the caps themselves are what is read.
  harness::run(*w, in, out, 20);
  w->takeEvents();
  return 0;
}
