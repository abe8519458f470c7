/*
 * Builds the list of promotions afresh on each call, from the configured app ids and three fixed
 * entries for modes of this game. Ids that do not fit are dropped, the two kinds are woven
 * together, and housePromo picks one by its number. Nothing is kept between calls, so a number
 * names the same promotion only while the configured list stays the same.
 */
#include "services/house_promos.h"

#include <cctype>

#include "services/app_links.h"

std::vector<HousePromo> housePromos() {
  const std::vector<HousePromo> modes = {
      {"promo_level", "LEVEL MODE", "1,400 hand-made levels to clear", "", "levelClick"},
      {"promo_arcade", "ARCADE", "Race through stages of rising rows", "", "arcadeClick"},
      {"promo_battle", "BATTLE", "Beat a player online, row for row", "", "battleClick"},
  };
  std::vector<HousePromo> apps;
  const AppLinks& links = appLinks();
  for (const std::string& id : links.apps) {
    if (id == links.gamePackage) continue;
    // The third part of the package id names the product and its icon.
    size_t a = id.find('.'), b = a == std::string::npos ? a : id.find('.', a + 1);
    if (b == std::string::npos) continue;
    std::string product = id.substr(b + 1);
    // A dot left over means more than three parts: "a.b.c" gives "c", but "a.b.c.d" is skipped.
    if (product.empty() || product.find('.') != std::string::npos) continue;
    std::string title = product;
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    apps.push_back({product, title, "A new game from Quillfen", storeLink(id), ""});
  }
  std::vector<HousePromo> out;
  // The longer list runs on alone at the end: apps A and B give A, level, B, arcade, battle.
  for (size_t i = 0; i < apps.size() || i < modes.size(); ++i) {
    if (i < apps.size()) out.push_back(apps[i]);
    if (i < modes.size()) out.push_back(modes[i]);
  }
  return out;
}

std::string modeButtonOf(const std::string& scene) {
  static const std::pair<const char*, const char*> kModes[] = {{"Main2", "startClick"},
                                                               {"StageSelect", "levelClick"},
                                                               {"Level2", "levelClick"},
                                                               {"Arcade2", "arcadeClick"},
                                                               {"Multi", "battleClick"}};
  for (auto& [s, press] : kModes)
    if (scene == s) return press;
  return "";
}

HousePromo housePromo(size_t n) {
  const std::vector<HousePromo> all = housePromos();
  // With five promotions, n = 7 gives index 2.
  return all.empty() ? HousePromo{} : all[n % all.size()];
}
