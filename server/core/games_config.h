#pragma once
// What the games service offers: its leaderboards and achievements by id. An achievement with a
// total above 0 is incremental and unlocks when its steps reach the total; 0 means one-shot.
#include <cstdint>
#include <string>
#include <vector>

namespace qsrv {

struct AchievementDef {
  std::string id;
  uint32_t total = 0;
};

struct GamesConfig {
  std::vector<std::string> boards;
  std::vector<AchievementDef> achievements;
  // The battle's quick match: how long a player waits for a person before a bot may be the opponent.
  double botWaitSeconds = 8;
  // Room messages a connection may send a second, with bursts of three seconds' worth (games run
  // faster than real time in tests send more).
  double roomMessagesPerSecond = 30;

  bool hasBoard(const std::string& id) const;
  const AchievementDef* achievement(const std::string& id) const;
};

// The game's own ids: four boards, twelve one-shot and twelve incremental achievements.
GamesConfig defaultGamesConfig();
// Reads {"boards": [...], "achievements": [{"id": "...", "total": N}, ...], "botWaitSeconds": S} (each
// optional: the game's own boards or achievements where a list is missing; the wait 0 to 600); throws
// on a wrong file.
GamesConfig gamesConfigFromJsonText(const std::string& text);
// The same file, as gamesConfigFromJsonText reads it back.
std::string gamesConfigToJsonText(const GamesConfig& c);

}  // namespace qsrv
