/*
 * Answers board queries from in-memory rank indexes, which are rebuilt from the scores table at
 * start. A post writes the table first and the index second. A rank is one more than the number of
 * higher scores, so equal scores share it.
 */
#include "server/store/board_window.h"
#include "server/store/sqlite_stores.h"

namespace qsrv {

SqliteScores::SqliteScores(Database& db, AccountNames& names, const GamesConfig& config)
    : db_(db), names_(names) {
  // Gives each configured board an index even without scores; post and window use at(), which
  // throws for other ids.
  for (const auto& id : config.boards) boards_[id];
  std::map<std::string, std::vector<RankIndex::Entry>> rows;
  Statement& q = db_.prepare("SELECT board, player, score, seq FROM scores");
  while (q.step()) {
    uint64_t seq = static_cast<uint64_t>(q.integer(3));
    // Rows of unconfigured boards count too: if the highest stored seq is 7, the next is 8.
    nextSeq_ = std::max(nextSeq_, seq + 1);
    auto it = boards_.find(q.text(0));
    // Scores of a board no longer configured stay stored, unused.
    if (it != boards_.end()) rows[it->first].push_back({q.integer(2), seq, q.integer(1)});
  }
  for (auto& [id, entries] : rows) boards_[id].build(std::move(entries));
}

ScorePosted SqliteScores::post(const std::string& id, int64_t player, int64_t score) {
  RankIndex& board = boards_.at(id);
  auto old = board.find(player);
  // An equal score is no improvement, so the player keeps the earlier seq.
  bool improved = !old || score > old->score;
  if (improved) {
    uint64_t seq = nextSeq_;
    db_.prepare("INSERT OR REPLACE INTO scores(board, player, score, seq) VALUES(?, ?, ?, ?)")
        .bind(1, id)
        .bind(2, player)
        .bind(3, score)
        .bind(4, static_cast<int64_t>(seq))
        .run();
    // The write is committed (autocommit) before the index changes and the reply goes out.
    ++nextSeq_;
    board.put(player, score, seq);
  }
  int64_t best = improved ? score : old->score;
  return {improved, static_cast<uint32_t>(board.countAbove(best) + 1), best};
}

ScoreWindow SqliteScores::window(const std::string& id, int64_t player, bool aroundPlayer, uint16_t count) {
  const RankIndex& board = boards_.at(id);
  auto own = board.find(player);
  // A player without a score gets the top of the board, even with aroundPlayer set.
  size_t from = aroundPlayer && own ? windowStart(*board.positionOf(player), count, board.size()) : 0;
  std::vector<RankIndex::Entry> rows = board.range(from, count);
  ScoreWindow w;
  w.total = static_cast<uint32_t>(board.size());
  for (size_t i = 0; i < rows.size(); ++i)
    w.rows.push_back({0, rows[i].player, names_.of(rows[i].player), rows[i].score});
  // The first row may belong to a tie that began above the window: with scores 90, 80, 80 and from
  // 2, countAbove gives 1.
  if (!rows.empty()) rankRows(w.rows, from, board.countAbove(rows[0].score));
  if (own) {
    w.hasOwn = true;
    w.ownRank = static_cast<uint32_t>(board.countAbove(own->score) + 1);
    w.ownScore = own->score;
  }
  return w;
}

}  // namespace qsrv
