/*
 * Builds a ServiceConfig by starting from the defaults and laying the usable parts of a settings
 * document over them. loadServiceConfig reads the document and hands it to serviceConfigFrom,
 * which checks each group by itself, so one bad group does not disturb another. Ids are replaced
 * one at a time through readId, while prices and products change as a full set of three or not at
 * all.
 */
#include "services/service_config.h"
#include "engine/number_text.h"

#include <cstdlib>

#include "engine/log.h"
#include "server/core/address.h"
#include "services/settings_file.h"

using json = nlohmann::json;

// The position in this table is the achievement's index, and the text serves as its settings key,
// its default id and the source of its step count. Reordering or renaming entries therefore
// changes all three. The empty ends mark indexes that have no setting.
const std::array<const char*, 26>& ServiceConfig::achievementNames() {
  static const std::array<const char*, 26> names = {
      "",
      "achievement_score_1000",
      "achievement_score_3000",
      "achievement_score_5000",
      "achievement_score_10000",
      "achievement_score_30000",
      "achievement_score_50000",
      "achievement_line2x5",
      "achievement_line2x10",
      "achievement_line3x5",
      "achievement_line3x10",
      "achievement_line4x5",
      "achievement_line4x10",
      "achievement_line1x30",
      "achievement_line1x100",
      "achievement_line1x300",
      "achievement_line2x30",
      "achievement_line2x100",
      "achievement_line2x300",
      "achievement_line3x30",
      "achievement_line3x100",
      "achievement_line3x300",
      "achievement_line4x30",
      "achievement_line4x100",
      "achievement_line4x300",
      "",
  };
  return names;
}

std::array<std::string, 26> ServiceConfig::defaultAchievementIds() {
  std::array<std::string, 26> ids;
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = achievementNames()[i];
  return ids;
}

// Takes the number after the last 'x': index 17, "achievement_line2x100", gives 100. The range
// test is needed because one-shot names have the same form; without it index 12,
// "achievement_line4x10", would give 10.
int ServiceConfig::incrementTotal(size_t index) {
  if (index < 13 || index > 24) return 0;
  std::string name = achievementNames()[index];
  size_t x = name.rfind('x');
  return x == std::string::npos ? 0 : wholeNumber<int>(std::string_view(name).substr(x + 1)).value_or(0);
}

namespace {

// Sets `out` from a non-empty text; anything else is logged and leaves the default.
void readId(const json& obj, const char* key, std::string& out, const std::string& where) {
  // A key left out is normal and not logged. The test must also come first, because operator[] on
  // a const json object requires the key to exist.
  if (!obj.contains(key)) return;
  const json& v = obj[key];
  if (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>().size() <= 256)
    out = v.get<std::string>();
  else
    eng::Warn("settings: " + where + "." + key + " must be a non-empty text; the default stays");
}

}  // namespace

ServiceConfig serviceConfigFrom(const json& settings) {
  ServiceConfig c;
  // Also covers the null that readSettingsFile returns when there is no document to use.
  if (!settings.is_object() || !settings.contains("services")) return c;
  const json& s = settings["services"];
  if (!s.is_object()) {
    eng::Warn("settings: \"services\" must be an object; the defaults stay");
    return c;
  }
  if (s.contains("adUnits")) {
    const json& a = s["adUnits"];
    if (a.is_object()) {
      readId(a, "banner", c.bannerAdUnitId, "services.adUnits");
      readId(a, "interstitial", c.interstitialAdUnitId, "services.adUnits");
      readId(a, "reward", c.rewardAdUnitId, "services.adUnits");
    } else {
      eng::Warn("settings: services.adUnits must be an object");
    }
  }
  if (s.contains("leaderboards")) {
    const json& l = s["leaderboards"];
    if (l.is_object()) {
      readId(l, "leaderboard_top__30", c.leaderBoardId, "services.leaderboards");
      readId(l, "leaderboard_classic_rank", c.allLeaderBoardId, "services.leaderboards");
      readId(l, "leaderboard_multirank", c.allPointBoardId, "services.leaderboards");
      readId(l, "leaderboard_arcade_rank", c.arcadeLeaderBoardId, "services.leaderboards");
    } else {
      eng::Warn("settings: services.leaderboards must be an object");
    }
  }
  if (s.contains("achievements")) {
    const json& a = s["achievements"];
    if (a.is_object()) {
      // The bound lets i reach 25, whose empty name is skipped by the test below.
      for (size_t i = 1; i < c.achivementIds.size(); ++i)
        if (*ServiceConfig::achievementNames()[i])
          readId(a, ServiceConfig::achievementNames()[i], c.achivementIds[i], "services.achievements");
    } else {
      eng::Warn("settings: services.achievements must be an object");
    }
  }
  if (s.contains("prices")) {
    const json& p = s["prices"];
    bool ok = p.is_array() && p.size() == 3;
    // Checks all three before any is written, so a bad third price cannot leave two new ones
    // beside an old one. A false ok ends the loop before p is indexed. The limit of 32 counts
    // bytes, so a currency sign may take several.
    for (size_t i = 0; ok && i < 3; ++i)
      ok = p[i].is_string() && !p[i].get<std::string>().empty() && p[i].get<std::string>().size() <= 32;
    if (ok)
      for (size_t i = 0; i < 3; ++i) c.prices[i] = p[i].get<std::string>();
    else
      eng::Log("settings: services.prices must be three short texts; the defaults stay");
  }
  if (s.contains("houseAds")) {
    if (s["houseAds"].is_boolean())
      c.houseAds = s["houseAds"].get<bool>();
    else
      eng::Log("settings: services.houseAds must be true or false; adverts stay on");
  }
  if (s.contains("products")) {
    const json& p = s["products"];
    bool ok = p.is_array() && p.size() == 3;
    for (size_t i = 0; ok && i < 3; ++i) ok = p[i].is_string() && !p[i].get<std::string>().empty();
    if (ok)
      for (size_t i = 0; i < 3; ++i) c.productIds[i] = p[i].get<std::string>();
    else
      eng::Warn("settings: services.products must be three non-empty texts; the defaults stay");
  }
  if (s.contains("server")) {
    const json& v = s["server"];
    qsrv::HostPort hp;
    // The type test comes first because get<std::string>() throws on any other kind. hp serves
    // only for checking; the text itself is what is kept.
    if (v.is_string() && qsrv::parseHostPort(v.get<std::string>(), hp) && hp.port != 0)
      c.server = v.get<std::string>();
    else
      eng::Log("settings: services.server must be HOST:PORT; the game's own server is used");
  }
  return c;
}

ServiceConfig loadServiceConfig(const std::string& path) {
  return serviceConfigFrom(readSettingsFile(path, "service"));
}

std::string defaultServiceConfigPath() {
  // Only an absolute XDG_CONFIG_HOME counts; a relative one such as "conf" is ignored and HOME is
  // used.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    return std::string(x) + "/quarrow/config.json";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config/quarrow/config.json";
}
