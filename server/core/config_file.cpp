/*
 * Turns one JSON object into command-line words and keeps its whole text for the games' own keys.
 */
#include "server/core/config_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace qsrv {

ConfigFile readConfigFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // A failed open shows here; an empty file gets past and is refused by the parse.
  if (!in) throw std::runtime_error("cannot read it");
  nlohmann::json j = nlohmann::json::parse(text.str());
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  ConfigFile out;
  out.gamesJson = text.str();
  for (const auto& [key, value] : j.items()) {
    if (key == "boards" || key == "achievements" || key == "botWaitSeconds") {
      // botWaitSeconds alone does not count as naming boards or achievements.
      out.hasGames = out.hasGames || key != "botWaitSeconds";
      continue;
    }
    if (key == "config") throw std::runtime_error("a config file cannot name another");
    std::string flag = "--" + key;
    if (value.is_boolean()) {
      // False adds no word, just as if the key were left out.
      if (value.get<bool>()) out.options.push_back(flag);
    } else if (value.is_string()) {
      out.options.push_back(flag);
      out.options.push_back(value.get<std::string>());
    } else if (value.is_number()) {
      out.options.push_back(flag);
      // The number goes back to text: "frame-rate": 50 becomes "--frame-rate" and "50".
      out.options.push_back(value.dump());
    } else {
      throw std::runtime_error("\"" + key + "\" wants a text, a number or true");
    }
  }
  return out;
}

}  // namespace qsrv
