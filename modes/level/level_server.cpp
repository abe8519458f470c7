/*
 * Turns the "levelServer" settings into a checked configuration and keeps one copy of it for the
 * run. levelServerConfigFrom starts from the defaults and overwrites only the values that pass
 * their checks. levelServerConfig fills the shared copy from the settings file on first use,
 * unless setLevelServerConfig has put one there before.
 */
#include "modes/level/level_server.h"

#include <memory>

#include "engine/log.h"
#include "services/service_config.h"
#include "services/settings_file.h"

using json = nlohmann::json;

namespace {

constexpr const char* kStagesPath = "QUARROW2/";

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A number of the settings within [lo, hi], else logged and left.
template <class T>
void readNumber(const json& s, const char* key, double lo, double hi, T& out) {
  // A missing key keeps the default silently; only a value that is present and wrong is logged.
  if (!s.contains(key)) return;
  const json& v = s[key];
  if (v.is_number() && v.get<double>() >= lo && v.get<double>() <= hi)
    out = static_cast<T>(v.get<double>());
  else
    eng::Warn(std::string("settings: levelServer.") + key + " must be a number from " + json(lo).dump() +
              " to " + json(hi).dump() + "; the default stays");
}

// Kept inside a function so that it exists by the first call, whichever code makes it; null means
// nothing has been read or set yet.
std::unique_ptr<LevelServerConfig>& current() {
  static std::unique_ptr<LevelServerConfig> c;
  return c;
}

}  // namespace

std::string LevelServerConfig::dataURL() const {
  std::string base = address;
  if (base.empty() || base.back() != '/') base += '/';
  // The leading slash makes only a whole path part count: a base ending in "/QUARROW2" has gained
  // its slash above and stays as it is, while "/MYQUARROW2/" still gets the folder added.
  if (!endsWith(base, std::string("/") + kStagesPath)) base += kStagesPath;
  return base;
}

LevelServerConfig levelServerConfigFrom(const json& settings) {
  LevelServerConfig c;
  if (!settings.is_object() || !settings.contains("levelServer")) return c;
  const json& s = settings["levelServer"];
  if (!s.is_object()) {
    eng::Warn("settings: \"levelServer\" must be an object; the defaults stay");
    return c;
  }
  bool addressRefused = false;
  if (s.contains("address")) {
    const json& v = s["address"];
    // The stage path and file name are added to it, so it names a place, not a query.
    if (v.is_string() && eng::isWebUrl(v.get<std::string>()) && v.get<std::string>().size() <= 256 &&
        v.get<std::string>().find_first_of("?#") == std::string::npos)
      c.address = v.get<std::string>();
    else
      addressRefused = true;
  }
  if (s.contains("fetchStages")) {
    if (s["fetchStages"].is_boolean())
      c.fetchStages = s["fetchStages"].get<bool>();
    else
      eng::Warn("settings: levelServer.fetchStages must be true or false; stages stay packaged");
  }
  // Fetching from a host the player did not name would be worse than not fetching at all.
  if (addressRefused)
    eng::Warn(std::string("settings: levelServer.address must be an http or https address") +
              (c.fetchStages ? "; no stages are fetched, they stay packaged" : "; the default stays"));
  // Comes after fetchStages is read, because it must override a true found there.
  if (addressRefused) c.fetchStages = false;
  readNumber(s, "timeoutSeconds", 0.1, 60, c.limits.timeoutSeconds);
  readNumber(s, "maxBytes", 1024, 1 << 20, c.limits.maxBytes);
  readNumber(s, "maxRedirects", 0, 10, c.limits.maxRedirects);
  return c;
}

const LevelServerConfig& levelServerConfig() {
  if (!current())
    current() = std::make_unique<LevelServerConfig>(
        levelServerConfigFrom(readSettingsFile(defaultServiceConfigPath(), "level server")));
  return *current();
}

// The former object is destroyed here, so a reference taken earlier from levelServerConfig must
// not be used afterwards.
void setLevelServerConfig(LevelServerConfig c) {
  current() = std::make_unique<LevelServerConfig>(std::move(c));
}
