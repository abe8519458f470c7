// Leaderboards: each player's best score per configured board, from the score store. Equal scores
// share a rank; among them the earlier post is listed first.
#include <memory>

#include "server/core/server.h"
#include "server/games/modules.h"
#include "server/protocol/messages.h"

namespace qsrv {

using qproto::Status;

// Both handlers check the request, run one store step that fills a shared result, and write the
// answer from it. The configuration is held by reference and read at each request, so it must live
// as long as the handlers.
void installLeaderboards(Server& server) {
  const GamesConfig& config = server.config();

  server.handle(qproto::msg::PostScore, {"PostScore", true, [&server, &config](Session& s, Request& r) {
                                           std::string id = r.body.str(qproto::kIdBytes);
                                           // Signed, so a score may be negative.
                                           int64_t score = r.body.i64();
                                           if (!s.bodyOk(r)) return;
                                           // Unknown boards stop here, so no score is posted under
                                           // an id the configuration lacks.
                                           if (!config.hasBoard(id))
                                             return s.refuse(r, Status::BadRequest, "no leaderboard " + id);
                                           const int64_t player = s.account()->id;
                                           auto out = std::make_shared<ScorePosted>();
                                           server.withStores(
                                               s, r, "PostScore",
                                               [=](Stores& st) { *out = st.scores.post(id, player, score); },
                                               [out](Session&, Deferred& d) {
                                                 qproto::Writer w;
                                                 // A post that did not improve still gets a rank and
                                                 // the best score back, so the client need not ask
                                                 // again.
                                                 w.boolean(out->improved).u32(out->rank).i64(out->best);
                                                 d.reply(Status::Ok, w);
                                               });
                                         }});

  server.handle(
      qproto::msg::LoadScores,
      {"LoadScores", true, [&server, &config](Session& s, Request& r) {
         std::string id = r.body.str(qproto::kIdBytes);
         uint8_t span = r.body.u8();
         uint16_t count = r.body.u16();
         if (!s.bodyOk(r)) return;
         if (!config.hasBoard(id)) return s.refuse(r, Status::BadRequest, "no leaderboard " + id);
         // The span arrives as a bare byte, so its range is checked before it is compared as a
         // ScoreSpan below. A count of 0 is refused too, and the upper bound limits the size of
         // one answer.
         if (span > static_cast<uint8_t>(qproto::ScoreSpan::PlayerCentered) || count == 0 ||
             count > qproto::kMaxScoreRows)
           return s.refuse(r, Status::BadRequest, "rows 1 to 100, top or player-centred");
         // Needed for the top rows too: the answer also reports the player's own rank and score.
         const int64_t player = s.account()->id;
         const bool around = span == static_cast<uint8_t>(qproto::ScoreSpan::PlayerCentered);
         auto out = std::make_shared<ScoreWindow>();
         server.withStores(
             s, r, "LoadScores", [=](Stores& st) { *out = st.scores.window(id, player, around, count); },
             [out](Session&, Deferred& d) {
               qproto::Writer w;
               w.u32(out->total).u16(static_cast<uint16_t>(out->rows.size()));
               for (const ScoreRow& row : out->rows)
                 w.u32(row.rank).u64(static_cast<uint64_t>(row.player)).str(row.name).i64(row.score);
               w.boolean(out->hasOwn);
               // Present only after a true `hasOwn`; a reader must test that flag before it reads
               // on.
               if (out->hasOwn) w.u32(out->ownRank).i64(out->ownScore);
               d.reply(Status::Ok, w);
             });
       }});
}

}  // namespace qsrv
