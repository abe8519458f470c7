#pragma once
// The platform's games service as the services hub sees it: sign-in, leaderboards, achievements and
// the cloud saved game. Answers come back through the callbacks, on the game's main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/service_call.h"

class GamesService {
 public:
  virtual ~GamesService() = default;

  // Saved games on, debug log on, this service the active one.
  virtual void configure(const ServiceCall& c) = 0;
  virtual bool isAuthenticated() const = 0;
  virtual void authenticate(const ServiceCall& c, std::function<void(bool ok)> done) = 0;
  virtual void showPopupsAtTop(const ServiceCall& c) = 0;

  virtual void postScore(const ServiceCall& c, const std::string& boardId, int64_t value) = 0;
  // 100 percent unlocks a one-shot achievement.
  virtual void reportProgress(const ServiceCall& c, const std::string& achievementId, double percent) = 0;
  virtual void incrementAchievement(const ServiceCall& c, const std::string& achievementId, int steps) = 0;
  // The player-centred public all-time rows of a board; the rank of the first row, or none.
  virtual void loadPlayerCenteredScores(const ServiceCall& c, const std::string& boardId, int rows,
                                        std::function<void(std::optional<int> rank)> done) = 0;

  // Opens a saved game by name (automatic conflict resolution, longest play time wins).
  virtual void openSavedGame(const ServiceCall& c, const std::string& name,
                             std::function<void(bool ok)> done) = 0;
  // Writes the opened saved game: its description, a PNG cover (may be empty) and the data.
  virtual void commitSavedGame(const ServiceCall& c, const std::string& name, const std::string& description,
                               const std::vector<uint8_t>& coverPng, const std::vector<uint8_t>& data,
                               std::function<void(bool ok)> done) = 0;
  // The service's chooser; answers the picked saved game's name, or none.
  virtual void showSavedGamesChooser(const ServiceCall& c, const std::string& title, int maxShown,
                                     std::function<void(std::optional<std::string> picked)> done) = 0;
};
