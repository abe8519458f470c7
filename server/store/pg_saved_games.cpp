/*
 * Stores at most one saved game per player, as a row that each commit overwrites whole, and reads
 * it back either without its data or, when the name matches, in full.
 */
#include "server/store/pg_stores.h"

namespace qsrv {

// The conflict is on the player alone, so the name is replaced too: once "a" and then "b" are
// committed, loading "a" finds nothing.
void PgSavedGames::commit(int64_t player, const SavedGame& g) {
  c_.exec(
      "INSERT INTO saved_games(player, name, description, modified, played, cover, data)"
      " VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (player) DO UPDATE SET name = excluded.name,"
      " description = excluded.description, modified = excluded.modified, played = excluded.played,"
      " cover = excluded.cover, data = excluded.data",
      {PgParam::number(player), PgParam::text(g.name), PgParam::text(g.description),
       PgParam::number(g.modified), PgParam::number(g.played), PgParam::bytes(g.cover),
       PgParam::bytes(g.data)});
}

// Asks for length(data), the size in bytes, so that the data itself is not fetched: the data
// member stays empty and the size goes into dataBytes.
std::optional<SavedGame> PgSavedGames::summary(int64_t player) {
  PgRows r = c_.exec(
      "SELECT name, description, modified, played, cover, length(data) FROM saved_games WHERE player = $1",
      {PgParam::number(player)});
  if (r.size() == 0) return std::nullopt;
  return SavedGame{r.text(0, 0),
                   r.text(0, 1),
                   r.integer(0, 2),
                   r.integer(0, 3),
                   r.bytes(0, 4),
                   {},
                   static_cast<uint32_t>(r.integer(0, 5))};
}

std::optional<SavedGame> PgSavedGames::load(int64_t player, const std::string& name) {
  PgRows r = c_.exec(
      "SELECT name, description, modified, played, cover, data FROM saved_games WHERE player = $1 AND name = "
      "$2",
      {PgParam::number(player), PgParam::text(name)});
  if (r.size() == 0) return std::nullopt;
  // The columns follow the order of SavedGame's members; the closing 0 holds the place of
  // dataBytes until the size is taken from the data.
  SavedGame g{r.text(0, 0), r.text(0, 1), r.integer(0, 2), r.integer(0, 3), r.bytes(0, 4), r.bytes(0, 5), 0};
  g.dataBytes = static_cast<uint32_t>(g.data.size());
  return g;
}

}  // namespace qsrv
