/*
 * Reads and updates the players' battle ratings in PostgreSQL. A round is rated in one
 * transaction: both rows are created if missing, locked, read, put through the free rateRound and
 * written back, so the new values rest on the last committed ones. Doubles travel as decimal text
 * in both directions.
 */
#include <cstdio>
#include <cstdlib>

#include "server/store/pg_stores.h"

namespace qsrv {
namespace {

// Seventeen significant digits bring a double back exactly: 0.1 goes as 0.10000000000000001.
PgParam real(double v) {
  char out[32];
  std::snprintf(out, sizeof out, "%.17g", v);
  return PgParam::text(out);
}

// Reads columns 0 to 2 as rating, deviation and volatility, so a SELECT whose rows come here must
// begin with those three in that order.
BattleRating ratingOf(const PgRows& r, int row) {
  return {std::strtod(r.text(row, 0).c_str(), nullptr), std::strtod(r.text(row, 1).c_str(), nullptr),
          std::strtod(r.text(row, 2).c_str(), nullptr)};
}

}  // namespace

BattleRating PgRatings::rating(int64_t player) {
  PgRows r = c_.exec("SELECT rating, deviation, volatility FROM battle_ratings WHERE player = $1",
                     {PgParam::number(player)});
  // Reading creates no row: a player without one gets the default rating.
  return r.size() ? ratingOf(r, 0) : BattleRating{};
}

void PgRatings::rateRound(int64_t winner, int64_t loser) {
  PgTransaction t(c_);
  // Both rows locked in one order, so that two nodes rating rounds of the same players at once neither
  // lose an update nor wait on each other.
  BattleRating fresh;
  for (int64_t p : {std::min(winner, loser), std::max(winner, loser)})
    c_.exec(
        "INSERT INTO battle_ratings(player, rating, deviation, volatility, rounds) VALUES($1, $2, $3, $4, 0) "
        "ON CONFLICT DO NOTHING",
        {PgParam::number(p), real(fresh.rating), real(fresh.deviation), real(fresh.volatility)});
  PgRows r = c_.exec(
      "SELECT rating, deviation, volatility, player FROM battle_ratings WHERE player IN ($1, $2) "
      "ORDER BY player FOR UPDATE",
      {PgParam::number(winner), PgParam::number(loser)});
  // The same player as winner and loser gives a single row and ends here.
  if (r.size() != 2) throw DbError("PostgreSQL: the two battle ratings were not found");
  // Rows come by ascending player: winner 9 and loser 4 give the rows 4 and 9, so w is 1 and the
  // loser is row 0.
  int w = r.integer(0, 3) == winner ? 0 : 1;
  BattleRating won = ratingOf(r, w), lost = ratingOf(r, 1 - w);
  // Qualified, because the member function of the same name would hide the free one.
  qsrv::rateRound(won, lost);
  for (auto [player, rating] : {std::pair{winner, won}, std::pair{loser, lost}})
    c_.exec(
        "UPDATE battle_ratings SET rating = $2, deviation = $3, volatility = $4, rounds = rounds + 1 "
        "WHERE player = $1",
        {PgParam::number(player), real(rating.rating), real(rating.deviation), real(rating.volatility)});
  t.commit();
}

}  // namespace qsrv
