#pragma once
// quarrow-server's --config FILE: one JSON object with the games' own keys ("boards", "achievements",
// "botWaitSeconds") and any command-line option by its long name ("listen": "0.0.0.0:7710",
// "frame-rate": 50, "postgres": "postgresql://..."; a flag as true). The command line wins over the file.
#include <string>
#include <vector>

namespace qsrv {

struct ConfigFile {
  std::string gamesJson;             // the whole text, for gamesConfigFromJsonText; empty: defaults
  bool hasGames = false;             // it names boards or achievements
  std::vector<std::string> options;  // as command-line words: "--listen", "0.0.0.0:7710", ...
};

// Throws with a short reason on a file that is not such an object.
ConfigFile readConfigFile(const std::string& path);

}  // namespace qsrv
