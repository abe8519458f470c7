/*
 * Works out which hosts player pictures may come from. The settings file's list is read and
 * checked once and then kept for the run, while the games server's host is asked for on each call,
 * so a change of server takes effect at once.
 */
#include "modes/battle/picture_hosts.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/log.h"
#include "engine/web_address.h"
#include "services/ad_mob_manager.h"
#include "services/service_config.h"
#include "services/settings_file.h"

namespace {

std::string lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A null pointer means the file has not been read yet; an empty list means it was read and added
// nothing.
std::unique_ptr<std::vector<std::string>>& fromSettings() {
  static std::unique_ptr<std::vector<std::string>> hosts;
  return hosts;
}

}  // namespace

std::vector<std::string> pictureHostsFrom(const nlohmann::json& settings) {
  std::vector<std::string> out;
  if (!settings.is_object() || !settings.contains("pictureHosts")) return out;
  const nlohmann::json& list = settings["pictureHosts"];
  if (!list.is_array()) {
    eng::Warn("settings: \"pictureHosts\" must be a list of host names; none is added");
    return out;
  }
  for (const nlohmann::json& h : list) {
    // A bare host: no scheme, port, path or blank, as an address's host part is written.
    bool ok = h.is_string() && !h.get<std::string>().empty() && h.get<std::string>().size() <= 253 &&
              h.get<std::string>().find_first_of(":/?#@ \t[]") == std::string::npos;
    // "Img.Example.org" is kept as "img.example.org"; "img.example.org:8080" is left out for its
    // colon. One bad entry does not affect the others.
    if (ok)
      out.push_back(lower(h.get<std::string>()));
    else
      eng::Warn("settings: pictureHosts holds " + h.dump().substr(0, 60) +
                ", which is no host name; left out");
  }
  return out;
}

// Once set, even to an empty list, the settings file is no longer read.
void setSettingsPictureHosts(std::vector<std::string> hosts) {
  fromSettings() = std::make_unique<std::vector<std::string>>(std::move(hosts));
}

PictureHosts pictureHosts() {
  if (!fromSettings())
    setSettingsPictureHosts(pictureHostsFrom(readSettingsFile(defaultServiceConfigPath(), "picture hosts")));
  PictureHosts p;
  p.hosts = *fromSettings();
  GamesService* games = AdMobManager::Instance() ? AdMobManager::Instance()->games() : nullptr;
  std::string server = games ? lower(games->serverHost()) : "";
  // Without a server only the settings hosts remain and private addresses stay off.
  if (!server.empty()) {
    if (std::find(p.hosts.begin(), p.hosts.end(), server) == p.hosts.end()) p.hosts.push_back(server);
    p.privateAddresses = server == "localhost" || eng::isPrivateAddress(server);
  }
  return p;
}
