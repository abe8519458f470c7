/*
 * Reduces every outcome of reading a settings file to a parsed document or JSON null, so callers
 * handle one kind of failure.
 */
#include "services/settings_file.h"

#include "engine/file_text.h"
#include "engine/json_text.h"
#include "engine/log.h"

nlohmann::json readSettingsFile(const std::string& path, const std::string& what) {
  // A settings file is a few lines; anything far larger is not ours.
  constexpr size_t kMaxBytes = 1 << 20;
  eng::FileText f = eng::readFileText(path, kMaxBytes);
  switch (f.state) {
    case eng::FileText::Absent:
      return nullptr;
    case eng::FileText::Unreadable:
      eng::Warn("settings: " + path + " cannot be read (" + f.why + "); the " + what + " defaults are used");
      return nullptr;
    case eng::FileText::TooLarge:
      // The size in this text is written by hand and must follow kMaxBytes, 1 << 20 bytes.
      eng::Warn("settings: " + path + " is larger than 1 MiB; the " + what + " defaults are used");
      return nullptr;
    case eng::FileText::Read:
      break;
  }
  nlohmann::json doc = eng::parseWholeJson(f.bytes);
  // A discarded value is not the same as null, so it is converted here.
  if (doc.is_discarded()) {
    eng::Warn("settings: " + path + " is not valid JSON; the " + what + " defaults are used");
    return nullptr;
  }
  return doc;
}
