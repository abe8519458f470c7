/*
 * Keeps a single saved game per player: the player is the table's key, so a commit replaces the
 * earlier game even when its name differs. A summary leaves the data out, and a load returns it.
 */
#include "server/store/sqlite_stores.h"

namespace qsrv {

void SqliteSavedGames::commit(int64_t player, const SavedGame& g) {
  db_.prepare(
         "INSERT OR REPLACE INTO saved_games(player, name, description, modified, played, cover, data)"
         " VALUES(?, ?, ?, ?, ?, ?, ?)")
      .bind(1, player)
      .bind(2, g.name)
      .bind(3, g.description)
      .bind(4, g.modified)
      .bind(5, g.played)
      .bindBlob(6, g.cover)
      .bindBlob(7, g.data)
      .run();
}

std::optional<SavedGame> SqliteSavedGames::summary(int64_t player) {
  // length(data) gives the size without fetching the blob, so the data field stays empty while
  // dataBytes is filled.
  Statement& q = db_.prepare(
      "SELECT name, description, modified, played, cover, length(data) FROM saved_games WHERE player = ?");
  q.bind(1, player);
  if (!q.step()) return std::nullopt;
  SavedGame g{
      q.text(0), q.text(1), q.integer(2), q.integer(3), q.blob(4), {}, static_cast<uint32_t>(q.integer(5))};
  q.reset();
  return g;
}

std::optional<SavedGame> SqliteSavedGames::load(int64_t player, const std::string& name) {
  // The name is matched too, so asking for a game that another has replaced finds nothing.
  Statement& q = db_.prepare(
      "SELECT name, description, modified, played, cover, data FROM saved_games WHERE player = ? AND name = "
      "?");
  q.bind(1, player).bind(2, name);
  if (!q.step()) return std::nullopt;
  SavedGame g{q.text(0), q.text(1), q.integer(2), q.integer(3), q.blob(4), q.blob(5), 0};
  g.dataBytes = static_cast<uint32_t>(g.data.size());
  q.reset();
  return g;
}

}  // namespace qsrv
