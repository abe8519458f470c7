#include "services/settings_file.h"

#include <fstream>

#include "engine/log.h"

nlohmann::json readSettingsFile(const std::string& path, const std::string& what) {
  std::ifstream in(path);
  if (!in) return nullptr;
  // A settings file is a few lines; anything far larger is not ours.
  constexpr std::streamsize kMaxBytes = 1 << 20;
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), kMaxBytes + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > static_cast<size_t>(kMaxBytes)) {
    eng::Warn("settings: " + path + " is larger than 1 MiB; the " + what + " defaults are used");
    return nullptr;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    eng::Warn("settings: " + path + " is not valid JSON; the " + what + " defaults are used");
    return nullptr;
  }
  return doc;
}
