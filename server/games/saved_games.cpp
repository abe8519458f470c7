// The saved game: one per account, with its name, description, cover picture (PNG) and data. The
// server is the one copy, so the last commit wins; there is nothing to resolve.
#include <chrono>

#include "server/core/server.h"
#include "server/games/modules.h"
#include "server/protocol/messages.h"

namespace qsrv {
namespace {

using qproto::Status;

bool isPng(const std::string& b) {
  static const char sig[] = "\x89PNG\r\n\x1a\n";
  return b.size() >= 8 && b.compare(0, 8, sig, 8) == 0;
}

int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void installSavedGames(Server& server) {
  Database& db = server.db();
  db.exec(
      "CREATE TABLE IF NOT EXISTS saved_games ("
      " player INTEGER PRIMARY KEY REFERENCES accounts(id),"
      " name TEXT NOT NULL,"
      " description TEXT NOT NULL,"
      " modified INTEGER NOT NULL,"
      " played INTEGER NOT NULL,"
      " cover BLOB NOT NULL,"
      " data BLOB NOT NULL)");

  server.handle(
      qproto::msg::CommitSavedGame,
      {"CommitSavedGame", true, [&db](Session& s, Request& r) {
         std::string name = r.body.str(qproto::kSavedNameBytes);
         std::string description = r.body.str(qproto::kSavedDescriptionBytes);
         uint64_t played = r.body.u64();
         std::string cover = r.body.bytes(qproto::kCoverBytes);
         std::string data = r.body.bytes(qproto::kSavedDataBytes);
         if (!s.bodyOk(r)) return;
         if (name.empty()) return s.refuse(r, Status::BadRequest, "a saved game needs a name");
         if (!cover.empty() && !isPng(cover))
           return s.refuse(r, Status::BadRequest, "the cover is not a PNG");
         if (played > static_cast<uint64_t>(INT64_MAX))
           return s.refuse(r, Status::BadRequest, "play time out of range");
         // Only what the disk grows by counts: a commit over a saved game of the same size adds nothing.
         Statement& had = db.prepare(
             "SELECT length(name) + length(description) + length(cover) + length(data) FROM saved_games"
             " WHERE player = ?");
         had.bind(1, s.account()->id);
         double before = had.step() ? static_cast<double>(had.integer(0)) : 0;
         had.reset();
         double after = static_cast<double>(name.size() + description.size() + cover.size() + data.size());
         if (!s.server().mayAddBytes(s, after - before))
           return s.refuse(r, Status::Busy, "too much stored from this address this minute; try again later");
         int64_t modified = nowMillis();
         db.prepare(
               "INSERT OR REPLACE INTO saved_games(player, name, description, modified, played, cover, data)"
               " VALUES(?, ?, ?, ?, ?, ?, ?)")
             .bind(1, s.account()->id)
             .bind(2, name)
             .bind(3, description)
             .bind(4, modified)
             .bind(5, static_cast<int64_t>(played))
             .bindBlob(6, cover)
             .bindBlob(7, data)
             .run();
         qproto::Writer w;
         w.u64(static_cast<uint64_t>(modified));
         s.reply(r, Status::Ok, w);
       }});

  server.handle(qproto::msg::ListSavedGames,
                {"ListSavedGames", true, [&db](Session& s, Request& r) {
                   if (!s.bodyOk(r)) return;
                   Statement& q = db.prepare(
                       "SELECT name, description, modified, played, cover, length(data) FROM saved_games"
                       " WHERE player = ?");
                   q.bind(1, s.account()->id);
                   qproto::Writer rows;
                   uint16_t n = 0;
                   while (q.step()) {
                     rows.str(q.text(0)).str(q.text(1)).u64(static_cast<uint64_t>(q.integer(2)));
                     rows.u64(static_cast<uint64_t>(q.integer(3))).bytes(q.blob(4));
                     rows.u32(static_cast<uint32_t>(q.integer(5)));
                     ++n;
                   }
                   qproto::Writer w;
                   w.u16(n).raw(rows.data());
                   s.reply(r, Status::Ok, w);
                 }});

  server.handle(qproto::msg::LoadSavedGame, {"LoadSavedGame", true, [&db](Session& s, Request& r) {
                                               std::string name = r.body.str(qproto::kSavedNameBytes);
                                               if (!s.bodyOk(r)) return;
                                               Statement& q = db.prepare(
                                                   "SELECT name, description, modified, played, cover, data "
                                                   "FROM saved_games WHERE player = ? AND name = ?");
                                               q.bind(1, s.account()->id).bind(2, name);
                                               if (!q.step())
                                                 return s.refuse(r, Status::NotFound,
                                                                 "no saved game " + name);
                                               qproto::Writer w;
                                               w.str(q.text(0))
                                                   .str(q.text(1))
                                                   .u64(static_cast<uint64_t>(q.integer(2)))
                                                   .u64(static_cast<uint64_t>(q.integer(3)));
                                               w.bytes(q.blob(4)).bytes(q.blob(5));
                                               q.reset();
                                               s.reply(r, Status::Ok, w);
                                             }});
}

}  // namespace qsrv
