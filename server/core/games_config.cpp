/*
 * Builds the boards and achievements from fixed ids or from JSON text, and writes them back as
 * JSON. The reader sends each id through idOf and each total through totalOf, which throw with the
 * value at fault, so a caller gets a complete config or an exception. The lookups that find a
 * board or an achievement also serve to refuse duplicates while the lists grow.
 */
#include "server/core/games_config.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/protocol/messages.h"

namespace qsrv {

bool GamesConfig::hasBoard(const std::string& id) const {
  for (const auto& b : boards)
    if (b == id) return true;
  return false;
}

// The pointer leads into the achievements vector, so it must not be kept across a change to that
// vector.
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
  // Four row counts by three totals give twelve: rows 2 and times 100 make "achievement_line2x100"
  // with a total of 100.
  for (int rows = 1; rows <= 4; ++rows)
    for (uint32_t times : {30u, 100u, 300u})
      c.achievements.push_back(
          {"achievement_line" + std::to_string(rows) + "x" + std::to_string(times), times});
  return c;
}

namespace {

// A whole number from 0 to the largest u32: -1 or 1e30 in a file is a mistake, never a huge total.
uint32_t totalOf(const nlohmann::json& a, const std::string& id) {
  if (!a.contains("total")) return 0;
  const nlohmann::json& t = a.at("total");
  // The parser stores a whole number without a sign as unsigned, so 5 passes while 5.0 fails the
  // type test; 4294967296 passes that test and fails the range.
  if (!t.is_number_unsigned() || t.get<uint64_t>() > UINT32_MAX)
    throw std::runtime_error("achievement " + id + ": total " + t.dump() +
                             " is not a whole number from 0 to " + std::to_string(UINT32_MAX));
  return static_cast<uint32_t>(t.get<uint64_t>());
}

std::string idOf(const nlohmann::json& j, const char* what) {
  if (!j.is_string()) throw std::runtime_error(std::string(what) + " id " + j.dump() + " is not a text");
  std::string id = j.get<std::string>();
  // The length is in bytes, so a letter outside ASCII counts as two or more in UTF-8.
  if (id.empty() || id.size() > qproto::kIdBytes)
    throw std::runtime_error(std::string(what) + " id \"" + id + "\" is not 1 to " +
                             std::to_string(qproto::kIdBytes) + " bytes");
  return id;
}

}  // namespace

GamesConfig gamesConfigFromJsonText(const std::string& text) {
  using json = nlohmann::json;
  json j = json::parse(text);
  GamesConfig c;
  // A file of server options alone keeps the game's own boards and achievements; one that names either
  // names both.
  if (j.is_object() && !j.contains("boards") && !j.contains("achievements")) {
    c = defaultGamesConfig();
  } else {
    if (!j.is_object() || !j.contains("boards") || !j.at("boards").is_array() ||
        !j.contains("achievements") || !j.at("achievements").is_array())
      throw std::runtime_error("wants {\"boards\": [...], \"achievements\": [...]}");
    for (const auto& b : j.at("boards")) {
      std::string id = idOf(b, "board");
      if (c.hasBoard(id)) throw std::runtime_error("board " + id + " is listed twice");
      c.boards.push_back(id);
    }
    for (const auto& a : j.at("achievements")) {
      if (!a.is_object() || !a.contains("id")) throw std::runtime_error("an achievement without an id");
      std::string id = idOf(a.at("id"), "achievement");
      if (c.achievement(id)) throw std::runtime_error("achievement " + id + " is listed twice");
      c.achievements.push_back({id, totalOf(a, id)});
    }
  }
  // Read after both branches, so a file with only this key changes the wait on top of the default
  // lists.
  if (j.contains("botWaitSeconds")) {
    if (!j.at("botWaitSeconds").is_number()) throw std::runtime_error("botWaitSeconds is not a number");
    c.botWaitSeconds = j.at("botWaitSeconds").get<double>();
    // Written as a negated range so that a NaN would be refused too.
    if (!(c.botWaitSeconds >= 0 && c.botWaitSeconds <= 600))
      throw std::runtime_error("botWaitSeconds not in 0..600");
  }
  return c;
}

std::string gamesConfigToJsonText(const GamesConfig& c) {
  nlohmann::json j;
  j["boards"] = c.boards;
  // Made an array at once, so an empty list is written as [], which the reader accepts, and not as
  // null.
  j["achievements"] = nlohmann::json::array();
  for (const auto& a : c.achievements) j["achievements"].push_back({{"id", a.id}, {"total", a.total}});
  j["botWaitSeconds"] = c.botWaitSeconds;
  return j.dump(2) + "\n";
}

}  // namespace qsrv
