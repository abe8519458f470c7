#pragma once
// The platform's games service as the services hub sees it: sign-in, leaderboards, achievements and
// the cloud saved game. Every answer comes back through its callback on the game's main thread, at
// once or frames later: callers never assume which, and never wait for one. An empty callback is
// allowed where the caller does not care about the answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/service_call.h"

// One row of a leaderboard. Players with equal scores share a rank (1, 2, 2, 4).
struct LeaderboardRow {
  int rank = 0;
  std::string displayName;
  int64_t score = 0;
  bool isPlayer = false;  // the signed-in player's own row
};

// The public all-time top of a board, best first, and the signed-in player's own row (none when
// the player has no score there), whether or not it is among the top rows.
struct LeaderboardPage {
  std::vector<LeaderboardRow> top;
  std::optional<LeaderboardRow> player;
};

// An achievement as the player stands with it. One-shot achievements have totalSteps 0; incremental
// ones count steps up to totalSteps, and are unlocked when they get there.
struct AchievementState {
  std::string id;
  bool unlocked = false;
  int steps = 0;
  int totalSteps = 0;
};

// A picture as 24-bit RGB, rows top first, width × height × 3 bytes; 0 × 0 when there is none.
struct CoverImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  bool empty() const { return width <= 0 || height <= 0; }
};

// What the chooser shows of a saved game; the data is read separately.
struct SavedGameInfo {
  std::string name;
  std::string description;
  CoverImage cover;
  int64_t modifiedUnixSeconds = 0;  // when it was last committed, as the service's clock says
};

// A player as the service knows them.
struct UserProfile {
  std::string id;
  std::string userName;
};

class GamesService {
 public:
  virtual ~GamesService() = default;
  // False for the stand-in of a service this build has none of: its buttons say "coming soon".
  virtual bool available() const { return true; }

  // Saved games on, debug log on, this service the active one.
  virtual void configure(const ServiceCall& c) = 0;
  virtual bool isAuthenticated() const = 0;
  // The signed-in player's picture address; empty when signed out or there is none.
  virtual std::string localPlayerImageUrl() const { return {}; }
  // The host (a name or a number) of the games server this service talks to; empty for none.
  virtual std::string serverHost() const { return {}; }
  virtual void authenticate(const ServiceCall& c, std::function<void(bool ok)> done) = 0;
  // From now on the game shows the service's pop-ups (an achievement unlocked) at the top.
  virtual void showPopupsAtTop(const ServiceCall& c) = 0;
  // The player signs out in the service's own screens; the hub notices at its next frame.
  virtual void signOut() {}
  // The signed-in player's display name; empty when signed out.
  virtual std::string playerDisplayName() const { return {}; }
  // Gives the signed-in player another display name, on the boards and in battles from now on. The
  // answer is empty when it is changed, else why not, in words to show the player.
  virtual void setDisplayName(const ServiceCall&, const std::string&,
                              std::function<void(std::string why)> done) {
    if (done) done("this games service cannot change names");
  }

  virtual void postScore(const ServiceCall& c, const std::string& boardId, int64_t value) = 0;
  // 100 percent unlocks a one-shot achievement. The answer says whether this call unlocked it (false
  // when it already was, or on failure).
  virtual void reportProgress(const ServiceCall& c, const std::string& achievementId, double percent,
                              std::function<void(bool newlyUnlocked)> done) = 0;
  virtual void incrementAchievement(const ServiceCall& c, const std::string& achievementId, int steps,
                                    std::function<void(bool newlyUnlocked)> done) = 0;
  // The player-centred public all-time rows of a board; the rank of the first row, or none.
  virtual void loadPlayerCenteredScores(const ServiceCall& c, const std::string& boardId, int rows,
                                        std::function<void(std::optional<int> rank)> done) = 0;
  // The top `maxRows` rows of a board and the player's own; none on failure.
  virtual void loadTopScores(const ServiceCall& c, const std::string& boardId, int maxRows,
                             std::function<void(std::optional<LeaderboardPage>)> done) = 0;
  // The player's state of each of these achievements, in the same order; none on failure.
  virtual void loadAchievements(const ServiceCall& c, const std::vector<std::string>& ids,
                                std::function<void(std::optional<std::vector<AchievementState>>)> done) = 0;

  // Opens a saved game by name (automatic conflict resolution, longest play time wins).
  virtual void openSavedGame(const ServiceCall& c, const std::string& name,
                             std::function<void(bool ok)> done) = 0;
  // Writes the opened saved game: its description, a cover picture (may be empty) and the data.
  virtual void commitSavedGame(const ServiceCall& c, const std::string& name, const std::string& description,
                               const CoverImage& cover, const std::vector<uint8_t>& data,
                               std::function<void(bool ok)> done) = 0;
  // The player's saved games, newest first, at most `maxShown`; none on failure.
  virtual void listSavedGames(const ServiceCall& c, int maxShown,
                              std::function<void(std::optional<std::vector<SavedGameInfo>>)> done) = 0;
  // The data of an opened saved game; none on failure.
  virtual void readSavedGame(const ServiceCall& c, const std::string& name,
                             std::function<void(std::optional<std::vector<uint8_t>>)> done) = 0;
};
