// The preference file and the level-clear record are read from disk and may hold anything.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/pref_store.h"
#include "engine/world.h"
#include "fuzz/fuzz_env.h"
#include "state/pref_keys.h"
#include "state/vars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzzing::scratchDir() + "/prefs.json";
  std::string text(reinterpret_cast<const char*>(data), size);
  { std::ofstream(file, std::ios::binary) << text; }
  eng::World w;
  eng::setWorld(&w);
  eng::PrefOptions o;
  o.keys = prefKeys();
  o.durable = false;
  o.writerThread = false;
  w.prefs = std::make_unique<eng::PrefStore>(file, o);
  Vars::loadVars();
  // The same bytes as the clearLevel text itself.
  w.prefs->SetString("clearLevel", text);
  Vars::loadVars();
  Vars::BinaryToString(text);
  Vars::loasIntToCountryCode(text);
  w.prefs.reset();  // writes, and frees the folder for the next input
  eng::setWorld(nullptr);
  return 0;
}
