/*
 * Keeps one rating row per player and updates both sides of a round together, in one transaction.
 */
#include "server/store/sqlite_stores.h"

namespace qsrv {

BattleRating SqliteRatings::rating(int64_t player) {
  Statement& q = db_.prepare("SELECT rating, deviation, volatility FROM battle_ratings WHERE player = ?");
  q.bind(1, player);
  BattleRating r;
  if (q.step()) r = {q.real(0), q.real(1), q.real(2)};
  q.reset();
  return r;
}

void SqliteRatings::put(int64_t player, const BattleRating& r) {
  // The caller passes no round count: the first put inserts 1 and each later one adds 1, so a
  // third put leaves 3.
  db_.prepare(
         "INSERT INTO battle_ratings(player, rating, deviation, volatility, rounds) VALUES(?, ?, ?, ?, 1) "
         "ON CONFLICT(player) DO UPDATE SET rating = excluded.rating, deviation = excluded.deviation, "
         "volatility = excluded.volatility, rounds = rounds + 1")
      .bind(1, player)
      .bindReal(2, r.rating)
      .bindReal(3, r.deviation)
      .bindReal(4, r.volatility)
      .run();
}

void SqliteRatings::rateRound(int64_t winner, int64_t loser) {
  Database::Transaction t(db_);
  BattleRating w = rating(winner), l = rating(loser);
  // The qualifier is needed: inside the class the plain name finds this two-id method instead.
  qsrv::rateRound(w, l);
  put(winner, w);
  put(loser, l);
  t.commit();
}

}  // namespace qsrv
