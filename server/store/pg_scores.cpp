/*
 * Records each player's best score per board and works out ranks and windows by counting rows in
 * PostgreSQL. A rank is one more than the number of strictly better scores, so equal scores share
 * it, while the listing goes on to order them by seq and then player. post builds on record and
 * counts afterwards; window asks all its questions inside one transaction.
 */
#include "server/store/board_window.h"
#include "server/store/pg_stores.h"

namespace qsrv {

// An equal score fails the WHERE and keeps its old seq, and with it its place before later equals.
// nextval runs even then, so the post numbers have gaps.
PgScores::Best PgScores::record(const std::string& board, int64_t player, int64_t score) {
  // Only a better score replaces the stored one, and takes the next post number with it.
  PgRows r = c_.exec(
      "INSERT INTO scores(board, player, score, seq) VALUES($1, $2, $3, nextval('score_seq'))"
      " ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, seq = excluded.seq"
      " WHERE scores.score < excluded.score RETURNING score, seq",
      {PgParam::text(board), PgParam::number(player), PgParam::number(score)});
  if (r.size() == 1) return {true, r.integer(0, 0), r.integer(0, 1)};
  // No row came back because the stored score is at least as high, so that one is read instead.
  r = c_.exec("SELECT score, seq FROM scores WHERE board = $1 AND player = $2",
              {PgParam::text(board), PgParam::number(player)});
  if (r.size() == 0) throw DbError("a score vanished");
  return {false, r.integer(0, 0), r.integer(0, 1)};
}

ScorePosted PgScores::post(const std::string& board, int64_t player, int64_t score) {
  Best b = record(board, player, score);
  PgRows r = c_.exec("SELECT count(*) FROM scores WHERE board = $1 AND score > $2",
                     {PgParam::text(board), PgParam::number(b.score)});
  // With 90, 80 and 80 on the board one score beats 80, so both players holding it get rank 2.
  return {b.improved, static_cast<uint32_t>(r.integer(0, 0) + 1), b.score};
}

// Fills the answer by position, since the rows come in no set order. A player listed twice gets
// both places filled, so the inner loop must not stop at a match; one without a score on the board
// keeps an empty name and 0.
std::vector<PgScores::Named> PgScores::named(const std::string& board, const std::vector<int64_t>& players) {
  // A PostgreSQL array literal such as {3,7}; no players gives {}, which matches no row.
  std::string list = "{";
  for (size_t i = 0; i < players.size(); ++i) list += (i ? "," : "") + std::to_string(players[i]);
  list += "}";
  PgRows r = c_.exec(
      "SELECT a.id, a.name, s.score FROM accounts a JOIN scores s ON s.player = a.id AND s.board = $1"
      " WHERE a.id = ANY($2::bigint[])",
      {PgParam::text(board), PgParam::text(list)});
  std::vector<Named> out(players.size());
  for (int i = 0; i < r.size(); ++i) {
    int64_t id = r.integer(i, 0);
    for (size_t k = 0; k < players.size(); ++k)
      if (players[k] == id) out[k] = {r.text(i, 1), r.integer(i, 2)};
  }
  return out;
}

PgRows PgScores::allOf(const std::string& board) {
  return c_.exec("SELECT player, score, seq FROM scores WHERE board = $1", {PgParam::text(board)});
}

ScoreWindow PgScores::window(const std::string& board, int64_t player, bool aroundPlayer, uint16_t count) {
  // One snapshot: the count, the player's place and the rows agree with each other.
  PgTransaction t(c_);
  // Must run before the transaction's first query, or PostgreSQL refuses it.
  c_.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
  const PgParam b = PgParam::text(board);
  ScoreWindow w;
  w.total = static_cast<uint32_t>(c_.exec("SELECT count(*) FROM scores WHERE board = $1", {b}).integer(0, 0));
  PgRows own =
      c_.exec("SELECT score, seq FROM scores WHERE board = $1 AND player = $2", {b, PgParam::number(player)});
  size_t from = 0;
  if (own.size() == 1) {
    w.hasOwn = true;
    w.ownScore = own.integer(0, 0);
    const PgParam s = PgParam::number(w.ownScore);
    w.ownRank = static_cast<uint32_t>(
        c_.exec("SELECT count(*) FROM scores WHERE board = $1 AND score > $2", {b, s}).integer(0, 0) + 1);
    if (aroundPlayer) {
      // Counts the rows listed before the player's own, so this condition and the ORDER BY below
      // must change together. With 90, then 80 at seq 5, 7 and 9, the last being the player's, the
      // place is 3 while the rank is 2.
      PgRows place = c_.exec(
          "SELECT count(*) FROM scores WHERE board = $1 AND (score > $2 OR (score = $2 AND (seq < $3 OR"
          " (seq = $3 AND player < $4))))",
          {b, s, PgParam::number(own.integer(0, 1)), PgParam::number(player)});
      from = windowStart(static_cast<size_t>(place.integer(0, 0)), count, w.total);
    }
  }
  PgRows rows = c_.exec(
      "SELECT s.player, a.name, s.score FROM scores s JOIN accounts a ON a.id = s.player WHERE s.board = $1"
      " ORDER BY s.score DESC, s.seq, s.player OFFSET $2 LIMIT $3",
      {b, PgParam::number(static_cast<int64_t>(from)), PgParam::number(count)});
  for (int i = 0; i < rows.size(); ++i)
    w.rows.push_back({0, rows.integer(i, 0), rows.text(i, 1), rows.integer(i, 2)});
  if (!w.rows.empty()) {
    // A window can begin inside a run of equal scores, so its start alone does not give the first
    // row's rank: for 90, 80, 80 read from 2, above is 1.
    int64_t above = c_.exec("SELECT count(*) FROM scores WHERE board = $1 AND score > $2",
                            {b, PgParam::number(w.rows[0].score)})
                        .integer(0, 0);
    rankRows(w.rows, from, static_cast<size_t>(above));
  }
  t.commit();
  return w;
}

}  // namespace qsrv
