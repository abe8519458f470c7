/*
 * Checks link and package-id strings and builds the set of links a run uses. appLinksFrom starts
 * from the struct's defaults and overwrites a field only when the settings value passes its check,
 * so one bad value costs a warning and not the rest of the object. appLinks reads the settings
 * file on its first call and keeps the result in one process-wide slot. setAppLinks fills the same
 * slot, and if it runs first, appLinks does not read the file.
 */
#include "services/app_links.h"

#include <algorithm>
#include <memory>

#include "engine/log.h"
#include "services/service_config.h"
#include "services/settings_file.h"

using json = nlohmann::json;

std::vector<std::string> AppLinks::defaultApps() {
  static const char* const kProducts[] = {
      "quarrow",  "ombra",   "pebblo",   "lanternfly", "tidepool",  "marblerun", "skyhook",
      "nimbus",   "cobble",  "foxtrail", "glowworm",   "hexhive",   "inkdrop",   "jellyjam",
      "kiteline", "mossway", "orbitron", "pipedream",  "runestone", "snowdrift", "zigzag",
  };
  std::vector<std::string> ids;
  for (const char* p : kProducts) ids.push_back(std::string("com.quillfen.") + p);
  return ids;
}

// One pass over the characters: partStart is true at the beginning and right after a dot, and a
// part is counted at its first letter. "com.example.game" gives three parts; "com..game" stops at
// the second dot and "com.1up" at the digit, since a part must begin with a letter.
bool isPackageId(const std::string& s, size_t minParts) {
  if (s.empty() || s.size() > 100) return false;
  size_t parts = 0;
  bool partStart = true;
  for (char ch : s) {
    bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    bool digit = ch >= '0' && ch <= '9';
    if (ch == '.') {
      if (partStart) return false;  // empty part
      partStart = true;
      continue;
    }
    if (partStart) {
      if (!letter) return false;
      ++parts;
      partStart = false;
    } else if (!letter && !digit && ch != '_') {
      return false;
    }
  }
  // A trailing dot leaves partStart set, so "com.example." is refused here although two parts were
  // counted.
  return !partStart && parts >= minParts;
}

bool isOpenableLink(const std::string& s) {
  if (s.size() > 512) return false;
  size_t hostAt = 0;
  // The prefixes exclude one another, so at most one sets hostAt; 0 stays as the mark of no
  // accepted scheme.
  for (const char* p : {"https://", "http://", "market://"})
    if (s.starts_with(p)) hostAt = std::string(p).size();
  if (!hostAt) return false;
  // A host of name characters, then at most a port: no link without one, none with a user name.
  size_t end = s.find_first_of("/?#", hostAt);
  std::string host = s.substr(hostAt, end == std::string::npos ? std::string::npos : end - hostAt);
  size_t colon = host.find(':');
  // Without a colon the whole host is the name and the port becomes "1", just to pass the check
  // below. "example.com:8080" splits into "example.com" and "8080"; "example.com:" leaves an empty
  // port and is refused.
  std::string name = host.substr(0, colon), port = colon == std::string::npos ? "1" : host.substr(colon + 1);
  if (name.empty() ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") !=
          std::string::npos)
    return false;
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // This covers the path and query too, which the host checks did not look at.
  for (unsigned char ch : s)
    if (ch <= 0x20 || ch >= 0x7f || ch == '"' || ch == '\'' || ch == '\\' || ch == '`' || ch == '<' ||
        ch == '>')
      return false;
  return true;
}

std::string storeLink(const std::string& packageId) {
  return "market://details?id=" + packageId;
}

namespace {

void readPackage(const json& links, const char* key, std::string& out) {
  if (!links.contains(key)) return;
  const json& v = links[key];
  // is_string comes first because get<std::string> throws on any other JSON type.
  if (v.is_string() && isPackageId(v.get<std::string>()))
    out = v.get<std::string>();
  else
    eng::Warn(std::string("settings: links.") + key +
              " must be a package id such as com.example.game; the default stays");
}

// A list of package ids of at least `minParts` parts; bad entries and repeats are left out.
bool readPackageList(const json& links, const char* key, size_t minParts, std::vector<std::string>& out) {
  if (!links.contains(key)) return false;
  const json& v = links[key];
  // The limit counts the entries as written, before bad ones and repeats are dropped.
  if (!v.is_array() || v.size() > 200) {
    eng::Warn(std::string("settings: links.") + key +
              " must be a list of at most 200 package ids; the default stays");
    return false;
  }
  std::vector<std::string> ids;
  for (const json& e : v) {
    if (!e.is_string() || !isPackageId(e.get<std::string>(), minParts)) {
      eng::Warn(std::string("settings: links.") + key +
                " has an entry that is not a package id; it is left out");
      continue;
    }
    if (std::find(ids.begin(), ids.end(), e.get<std::string>()) != ids.end()) continue;
    ids.push_back(e.get<std::string>());
  }
  // The collected list replaces the default rather than adding to it, so an empty array, or one
  // with no valid entry, leaves an empty list.
  out = std::move(ids);
  return true;
}

std::unique_ptr<AppLinks>& current() {
  // Null means that nothing has been loaded or set yet.
  static std::unique_ptr<AppLinks> links;
  return links;
}

AppLinks loadAppLinks(const std::string& path) {
  return appLinksFrom(readSettingsFile(path, "link"));
}

}  // namespace

AppLinks appLinksFrom(const json& settings) {
  AppLinks l;
  if (!settings.is_object() || !settings.contains("links")) return l;
  const json& s = settings["links"];
  if (!s.is_object()) {
    eng::Warn("settings: \"links\" must be an object; the defaults stay");
    return l;
  }
  readPackage(s, "gamePackage", l.gamePackage);
  readPackage(s, "siblingPackage", l.siblingPackage);
  if (s.contains("developerPage")) {
    const json& v = s["developerPage"];
    if (v.is_string() && isOpenableLink(v.get<std::string>()))
      l.developerPage = v.get<std::string>();
    else
      eng::Warn("settings: links.developerPage must be an http(s) or market link; the default stays");
  }
  // The product's icon is named by the third part of its id, so offered apps need three parts.
  readPackageList(s, "apps", 3, l.apps);
  readPackageList(s, "installedApps", 2, l.installedApps);
  return l;
}

const AppLinks& appLinks() {
  if (!current()) current() = std::make_unique<AppLinks>(loadAppLinks(defaultServiceConfigPath()));
  return *current();
}

// This destroys the object that earlier appLinks() references point to, so fetch the links afresh
// after calling it.
void setAppLinks(AppLinks links) {
  current() = std::make_unique<AppLinks>(std::move(links));
}
