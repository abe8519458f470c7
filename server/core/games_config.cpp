/*
 * Supplies the list of boards and achievements, either built in or read from JSON text, and looks
 * ids up in it. Reading throws on malformed JSON, a missing list or a value out of bounds, so the
 * caller gets a whole configuration or none.
 */
#include "server/core/games_config.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/protocol/messages.h"

namespace qsrv {

bool GamesConfig::hasBoard(const std::string& id) const {
  for (const auto& b : boards)
    if (b == id) return true;
  return false;
}

// The pointer leads into the achievements vector, so it is good only while that vector is
// unchanged and this object lives.
const AchievementDef* GamesConfig::achievement(const std::string& id) const {
  for (const auto& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

GamesConfig defaultGamesConfig() {
  GamesConfig c;
  c.boards = {"leaderboard_top__30", "leaderboard_classic_rank", "leaderboard_multirank",
              "leaderboard_arcade_rank"};
  for (const char* s : {"score_1000", "score_3000", "score_5000", "score_10000", "score_30000", "score_50000",
                        "line2x5", "line2x10", "line3x5", "line3x10", "line4x5", "line4x10"})
    c.achievements.push_back({std::string("achievement_") + s, 0});
  // Adds twelve entries, from achievement_line1x30 with total 30 to achievement_line4x300 with
  // total 300; those above have total 0.
  for (int rows = 1; rows <= 4; ++rows)
    for (uint32_t times : {30u, 100u, 300u})
      c.achievements.push_back(
          {"achievement_line" + std::to_string(rows) + "x" + std::to_string(times), times});
  return c;
}

GamesConfig gamesConfigFromJsonText(const std::string& text) {
  using json = nlohmann::json;
  json j = json::parse(text);
  GamesConfig c;
  for (const auto& b : j.at("boards")) {
    std::string id = b.get<std::string>();
    if (id.empty() || id.size() > qproto::kIdBytes) throw std::runtime_error("board id of wrong length");
    c.boards.push_back(id);
  }
  for (const auto& a : j.at("achievements")) {
    // A missing "total" counts as 0, but a missing "id" throws.
    AchievementDef d{a.at("id").get<std::string>(), a.value("total", 0u)};
    if (d.id.empty() || d.id.size() > qproto::kIdBytes)
      throw std::runtime_error("achievement id of wrong length");
    c.achievements.push_back(d);
  }
  // Without this key the struct's own default stays; 0 and 600 are both accepted.
  if (j.contains("botWaitSeconds")) {
    c.botWaitSeconds = j.at("botWaitSeconds").get<double>();
    if (!(c.botWaitSeconds >= 0 && c.botWaitSeconds <= 600))
      throw std::runtime_error("botWaitSeconds not in 0..600");
  }
  return c;
}

}  // namespace qsrv
