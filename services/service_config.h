#pragma once
// The ids the services hub uses on the outside services: ad units, leaderboards, achievements and
// products. They are settings: each has a default here and may be replaced from the settings file
// ($XDG_CONFIG_HOME/quarrow/config.json, object "services"), e.g.
//   {"services": {"adUnits": {"banner": "…", "interstitial": "…", "reward": "…"},
//                 "leaderboards": {"leaderboard_top__30": "…"},
//                 "achievements": {"achievement_line4x10": "…"},
//                 "products": ["gold_100", "gold_200", "gold_500"],
//                 "prices": ["$2.99", "$4.99", "$9.99"], "houseAds": true,
//                 "server": "games.example.org:7710"}}
#include <array>
#include <nlohmann/json.hpp>
#include <string>

struct ServiceConfig {
  std::string bannerAdUnitId = "quarrow-house-banner";
  std::string interstitialAdUnitId = "quarrow-house-interstitial";
  std::string rewardAdUnitId = "quarrow-house-reward";

  std::string leaderBoardId = "leaderboard_top__30";
  std::string allLeaderBoardId = "leaderboard_classic_rank";
  std::string allPointBoardId = "leaderboard_multirank";
  std::string arcadeLeaderBoardId = "leaderboard_arcade_rank";

  // By index; 0 and 25 are never used.
  std::array<std::string, 26> achivementIds = defaultAchievementIds();

  std::array<std::string, 3> productIds = {"gold_100", "gold_200", "gold_500"};
  // The sandbox store's price texts of the three packs.
  // The sandbox store's prices, in the form a real store gives them.
  std::array<std::string, 3> prices = {"$2.99", "$4.99", "$9.99"};
  // House adverts on; off, no advert ever loads and nothing waits for one.
  bool houseAds = true;

  // The shared games server, HOST:PORT; empty: the game runs its own inside the process.
  std::string server;

  // The names under which each achievement id is configured, by index.
  static const std::array<const char*, 26>& achievementNames();
  static std::array<std::string, 26> defaultAchievementIds();
  // Steps to unlock the incremental achievement of an index (13 to 24): the M of its name "lineNxM";
  // 0 for a one-shot achievement or an index out of range.
  static int incrementTotal(size_t index);
};

// Applies the "services" object of a settings document over the defaults. Entries of the wrong kind
// are logged and skipped; the rest still apply.
ServiceConfig serviceConfigFrom(const nlohmann::json& settings);
// Reads the settings file; a missing file gives the defaults, a damaged one is logged and gives them too.
ServiceConfig loadServiceConfig(const std::string& path);
// $XDG_CONFIG_HOME/quarrow/config.json, else ~/.config/quarrow/config.json.
std::string defaultServiceConfigPath();
