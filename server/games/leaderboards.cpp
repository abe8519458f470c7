// Leaderboards: each player's best score per board, kept in SQLite and mirrored in a rank index in
// memory. Equal scores share a rank; among them the earlier post is listed first.
#include <map>
#include <memory>

#include "server/core/server.h"
#include "server/games/modules.h"
#include "server/games/rank_index.h"
#include "server/protocol/messages.h"

namespace qsrv {
namespace {

using qproto::Status;

// Shared by both handlers through one shared_ptr. nextSeq is a single counter for the posts of all
// boards; it starts at 1 because countAbove probes with seq 0 and must come before every stored
// entry.
struct Boards {
  std::map<std::string, RankIndex> byId;
  uint64_t nextSeq = 1;
};

// Empty when no account has this id. The name is copied out before the reset, which ends the row
// it was read from.
std::string nameOf(Database& db, int64_t player) {
  Statement& q = db.prepare("SELECT name FROM accounts WHERE id = ?");
  q.bind(1, player);
  std::string name = q.step() ? q.text(0) : std::string();
  q.reset();
  return name;
}

// Gives each configured board an index first, so that a board without scores is still known to the
// handlers. Rows are then gathered per board and handed to build in one go, which sorts them once
// instead of placing them one by one.
void load(Database& db, Boards& boards, const GamesConfig& config) {
  for (const auto& id : config.boards) boards.byId[id];
  std::map<std::string, std::vector<RankIndex::Entry>> rows;
  Statement& q = db.prepare("SELECT board, player, score, seq FROM scores");
  while (q.step()) {
    uint64_t seq = static_cast<uint64_t>(q.integer(3));
    // Runs before the board is looked up, so rows of boards no longer configured count too: with a
    // highest stored seq of 41 anywhere in the table, the next post gets 42.
    boards.nextSeq = std::max(boards.nextSeq, seq + 1);
    auto it = boards.byId.find(q.text(0));
    // Scores of a board no longer configured stay stored, unused.
    if (it != boards.byId.end()) rows[it->first].push_back({q.integer(2), seq, q.integer(1)});
  }
  for (auto& [id, entries] : rows) boards.byId[id].build(std::move(entries));
}

}  // namespace

// The order matters: load selects from the table, so the table is made first, and the handlers are
// registered once the indexes are filled. They hold the database by reference, so it has to
// outlive them.
void installLeaderboards(Server& server) {
  Database& db = server.db();
  db.exec(
      "CREATE TABLE IF NOT EXISTS scores ("
      " board TEXT NOT NULL,"
      " player INTEGER NOT NULL REFERENCES accounts(id),"
      " score INTEGER NOT NULL,"
      " seq INTEGER NOT NULL,"
      " PRIMARY KEY (board, player)) WITHOUT ROWID");
  auto boards = std::make_shared<Boards>();
  load(db, *boards, server.config());

  server.handle(qproto::msg::PostScore,
                {"PostScore", true, [&db, boards](Session& s, Request& r) {
                   std::string id = r.body.str(qproto::kIdBytes);
                   int64_t score = r.body.i64();
                   // The fields are read first and checked together here; none of them is used
                   // before this passes.
                   if (!s.bodyOk(r)) return;
                   auto it = boards->byId.find(id);
                   if (it == boards->byId.end())
                     return s.refuse(r, Status::BadRequest, "no leaderboard " + id);
                   RankIndex& board = it->second;
                   const int64_t player = s.account()->id;
                   auto old = board.find(player);
                   // A first post counts as improved whatever its score, even zero or below. An
                   // equal score does not, so the player keeps the earlier seq and the place it
                   // gives among equals.
                   bool improved = !old || score > old->score;
                   if (improved) {
                     // Only read here. The counter moves on after run() returns, so a write that
                     // throws leaves both the counter and the index as they were.
                     uint64_t seq = boards->nextSeq;
                     db.prepare("INSERT OR REPLACE INTO scores(board, player, score, seq) VALUES(?, ?, ?, ?)")
                         .bind(1, id)
                         .bind(2, player)
                         .bind(3, score)
                         .bind(4, static_cast<int64_t>(seq))
                         .run();
                     // The write is committed (autocommit) before the index changes and the reply goes out.
                     ++boards->nextSeq;
                     board.put(player, score, seq);
                   }
                   int64_t best = improved ? score : old->score;
                   qproto::Writer w;
                   // The index already holds the new entry, but countAbove counts strictly higher
                   // scores, so the player's own is not among them. With 900, 700 and 700 on the
                   // board, a best of 700 gives 1 + 1 = rank 2.
                   w.boolean(improved).u32(static_cast<uint32_t>(board.countAbove(best) + 1)).i64(best);
                   s.reply(r, Status::Ok, w);
                 }});

  server.handle(qproto::msg::LoadScores,
                {"LoadScores", true, [&db, boards](Session& s, Request& r) {
                   std::string id = r.body.str(qproto::kIdBytes);
                   uint8_t span = r.body.u8();
                   uint16_t count = r.body.u16();
                   if (!s.bodyOk(r)) return;
                   auto it = boards->byId.find(id);
                   if (it == boards->byId.end())
                     return s.refuse(r, Status::BadRequest, "no leaderboard " + id);
                   // Refusing a count of 0 also keeps the count - 1u below from wrapping around.
                   if (span > static_cast<uint8_t>(qproto::ScoreSpan::PlayerCentered) || count == 0 ||
                       count > qproto::kMaxScoreRows)
                     return s.refuse(r, Status::BadRequest, "rows 1 to 100, top or player-centred");
                   const RankIndex& board = it->second;
                   const int64_t player = s.account()->id;
                   auto own = board.find(player);
                   size_t from = 0;
                   // A player without an entry has nothing to centre on; from stays 0 and the top
                   // rows are sent.
                   if (span == static_cast<uint8_t>(qproto::ScoreSpan::PlayerCentered) && own) {
                     size_t p = *board.positionOf(player);
                     // For 10 rows, (10 - 1) / 2 = 4 go before the player: place 20 starts the
                     // window at 16, place 3 starts it at 0. The comparison comes first because
                     // the subtraction is unsigned.
                     from = p > (count - 1u) / 2 ? p - (count - 1u) / 2 : 0;
                     // Near the end the window moves up so that it stays full: on a board of 50,
                     // place 48 would start at 44, but the last full window of 10 starts at 40.
                     size_t lastStart = board.size() > count ? board.size() - count : 0;
                     from = std::min(from, lastStart);
                   }
                   std::vector<RankIndex::Entry> rows = board.range(from, count);
                   qproto::Writer w;
                   w.u32(static_cast<uint32_t>(board.size())).u16(static_cast<uint16_t>(rows.size()));
                   uint32_t rank = 0;
                   for (size_t i = 0; i < rows.size(); ++i) {
                     // The window may open in the middle of a group of equals, so the first rank
                     // is counted over the whole board. After that a change of score starts a new
                     // group, ranked by its place. With 90, 80, 80, 70 and from = 2, the rows get
                     // 1 + 1 = 2 and 2 + 1 + 1 = 4.
                     if (i == 0)
                       rank = static_cast<uint32_t>(board.countAbove(rows[0].score) + 1);
                     else if (rows[i].score != rows[i - 1].score)
                       rank = static_cast<uint32_t>(from + i + 1);
                     w.u32(rank)
                         .u64(static_cast<uint64_t>(rows[i].player))
                         .str(nameOf(db, rows[i].player))
                         .i64(rows[i].score);
                   }
                   // The caller's own rank and score follow only when this flag is true, whether
                   // or not their row is in the window.
                   w.boolean(own.has_value());
                   if (own) w.u32(static_cast<uint32_t>(board.countAbove(own->score) + 1)).i64(own->score);
                   s.reply(r, Status::Ok, w);
                 }});
}

}  // namespace qsrv
