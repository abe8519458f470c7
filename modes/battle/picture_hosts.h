#pragma once
// Where player pictures may be fetched from. A player's card (and a leaderboard row) carries a
// picture address of that player's own choosing, which the game would fetch: so only from the games
// server's own host and the hosts the settings file adds, e.g.
//   {"pictureHosts": ["img.example.org"]}
// and never from this machine or a private network unless the games server itself is there.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct PictureHosts {
  std::vector<std::string> hosts;  // lower-case names or numbers
  bool privateAddresses = false;
};

// For the games server the games service uses now.
PictureHosts pictureHosts();
// The settings file's list, each entry checked; a wrong one is logged and left out.
std::vector<std::string> pictureHostsFrom(const nlohmann::json& settings);
// Replaces the settings file's list for this run (tests).
void setSettingsPictureHosts(std::vector<std::string> hosts);
