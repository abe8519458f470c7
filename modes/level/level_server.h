#pragma once
// Where arcade stages may be fetched from, and whether they are: the "levelServer" object of the
// settings file ($XDG_CONFIG_HOME/quarrow/config.json), e.g.
//   {"levelServer": {"address": "https://levels.quillfen.com/", "fetchStages": true,
//                    "timeoutSeconds": 10, "maxBytes": 65536, "maxRedirects": 3}}
// Stage n is then read from the address followed by "QUARROW2/" and "n.txt". Fetching is off unless
// the file switches it on. Every value is checked; a wrong one is logged and its default stays.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/web_request.h"

struct LevelServerConfig {
  std::string address = "https://levels.quillfen.com/";
  bool fetchStages = false;
  // A stage text is about a kilobyte; a few seconds and a few redirects are plenty.
  eng::WebLimits limits = eng::WebLimits::of(10, 64 * 1024, 3);

  // The base address of the stage texts, ending in "QUARROW2/".
  std::string dataURL() const;
};

LevelServerConfig levelServerConfigFrom(const nlohmann::json& settings);
// The configuration of this run, read from the settings file on first use.
const LevelServerConfig& levelServerConfig();
// Replaces it (tests).
void setLevelServerConfig(LevelServerConfig c);
