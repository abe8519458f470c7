#pragma once
// The games server's answers, read as what they may be: the words of a stranger. Every length, count
// and text is checked (UTF-8, display names by the dialog's own rule, ranks and step counts in range)
// and the whole body must be read; anything else is refused with the reason, for the log.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/games_service.h"

namespace qnet {

struct SignInAnswer {
  int64_t playerId = 0;
  std::string displayName;
};

struct ScoresAnswer {
  std::vector<LeaderboardRow> rows;   // isPlayer set for `me`
  std::optional<LeaderboardRow> own;  // rank and score; the caller knows the name
};

// Each returns nothing for an answer it refuses, with the reason in `why`.
std::optional<SignInAnswer> readSignIn(std::string_view body, std::string& why);
std::optional<ScoresAnswer> readScores(std::string_view body, int64_t me, std::string& why);
std::optional<std::vector<AchievementState>> readAchievements(std::string_view body, std::string& why);
// Whether the achievement was unlocked by this report.
std::optional<bool> readNewlyUnlocked(std::string_view body, std::string& why);
// At most `maxShown` of the listed games; a damaged cover picture is left out (the game is still shown).
std::optional<std::vector<SavedGameInfo>> readSavedGames(std::string_view body, int maxShown,
                                                         std::string& why);
std::optional<std::vector<uint8_t>> readSavedData(std::string_view body, std::string& why);

// A text from the server (a reason, an error) as one short log line: control characters become
// "?", and it stops after `maxBytes` bytes, at a character's start.
std::string loggable(std::string_view text, size_t maxBytes = 200);

}  // namespace qnet
