#pragma once
// Where the game's links lead: its own store package, the sibling game, the maker's developer page,
// the sibling apps shown on the more-games screen and, since a desktop has no phone to ask, which of
// them count as installed. Each has a default here and may be replaced from the settings file
// ($XDG_CONFIG_HOME/quarrow/config.json, object "links"), e.g.
//   {"links": {"gamePackage": "com.quillfen.quarrow", "siblingPackage": "com.quillfen.ombra",
//              "developerPage": "https://…", "apps": ["com.quillfen.ombra", …],
//              "installedApps": ["com.quillfen.ombra"]}}
// Every value is checked: a package id is letters, digits and "_" in dotted parts; a page is an
// http(s) or market link of plain printable characters. Anything else is logged and the default stays.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct AppLinks {
  std::string gamePackage = "com.quillfen.quarrow";
  std::string siblingPackage = "com.quillfen.ombra";
  std::string developerPage = "https://play.google.com/store/apps/developer?id=Quillfen";
  // This game's own id among them too; the more-games screen leaves out the running app.
  std::vector<std::string> apps = defaultApps();
  std::vector<std::string> installedApps;

  static std::vector<std::string> defaultApps();
};

// A dotted package id of at least `minParts` parts ("com.quillfen.ombra" has three).
bool isPackageId(const std::string& s, size_t minParts = 2);
// A link the desktop may open: http, https or market, printable ASCII without blanks or quotes.
bool isOpenableLink(const std::string& s);
// "market://details?id=" followed by the package id.
std::string storeLink(const std::string& packageId);

// Applies the "links" object of a settings document over the defaults.
AppLinks appLinksFrom(const nlohmann::json& settings);
// The links of this run, read from the settings file on first use.
const AppLinks& appLinks();
// Replaces the links of this run (tests).
void setAppLinks(AppLinks links);
