// The settings file is the player's to edit and may hold anything: every reader of it keeps its
// defaults for what it cannot use.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/fuzz_env.h"
#include "services/app_links.h"
#include "services/service_config.h"
#include "services/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzzing::scratchDir() + "/config.json";
  std::string text(reinterpret_cast<const char*>(data), size);
  { std::ofstream(file, std::ios::binary) << text; }
  nlohmann::json doc = readSettingsFile(file, "fuzz");
  serviceConfigFrom(doc);
  appLinksFrom(doc);
  // The same bytes as one link and one package id.
  isOpenableLink(text);
  isPackageId(text, 2);
  return 0;
}
