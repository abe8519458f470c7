// A saved game read from the cloud may come from a newer game, be damaged or be hostile: the bytes go
// through the two-byte decoding and the load, which must never crash or write out of bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pref_store.h"
#include "engine/world.h"
#include "services/saved_game_load.h"
#include "services/saved_game_record.h"
#include "state/vars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::World w;
  eng::setWorld(&w);
  w.prefs = std::make_unique<eng::PrefStore>();
  Vars::resetToStart();
  std::vector<uint8_t> bytes(data, data + size);
  std::string text = fromUtf16Le(bytes);
  applySavedRecord(text);
  // The same bytes read as UTF-8 text too, and a record written back from whatever was applied.
  applySavedRecord(std::string(reinterpret_cast<const char*>(data), size));
  fromUtf16Le(toUtf16Le(saveRecordText()));
  w.prefs.reset();
  eng::setWorld(nullptr);
  return 0;
}
