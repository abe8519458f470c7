// Achievements: one-shot ones unlock outright; incremental ones count steps up to their configured
// total and unlock when they reach it. Steps never go past the total.
#include <ctime>

#include "server/core/server.h"
#include "server/games/modules.h"
#include "server/protocol/messages.h"

namespace qsrv {
namespace {

using qproto::Status;

struct State {
  uint32_t steps = 0;
  int64_t unlockedAt = 0;  // unix seconds; 0 while locked
};

// A player without a row gets the default State, locked with 0 steps, so nothing has to be stored
// before the first progress.
State stateOf(Database& db, int64_t player, const std::string& id) {
  Statement& q = db.prepare("SELECT steps, unlocked_at FROM achievements WHERE player = ? AND id = ?");
  q.bind(1, player).bind(2, id);
  State st;
  if (q.step()) st = {static_cast<uint32_t>(q.integer(0)), q.integer(1)};
  q.reset();
  return st;
}

// One achievement on the wire. Both the full list and the single replies use this order, so a
// change here alters all of them.
void write(qproto::Writer& w, const AchievementDef& d, const State& st) {
  w.str(d.id)
      .u32(d.total)
      .u32(st.steps)
      .boolean(st.unlockedAt != 0)
      .u64(static_cast<uint64_t>(st.unlockedAt));
}

// Sets the steps (clamped to the total) and unlocks on reaching it; answers whether it unlocked now.
void advance(Session& s, Request& r, Database& db, const AchievementDef& d, uint64_t steps, bool unlock) {
  const int64_t player = s.account()->id;
  State st = stateOf(db, player, d.id);
  bool newly = false;
  // Once unlocked, a row is never written again: repeated requests keep the first unlock time and
  // are answered with newly false.
  if (st.unlockedAt == 0) {
    // Clamped while still 64 bits wide, so the cast cannot cut anything off. With a total of 100
    // and 95 steps stored, 10 more make 105, which is stored as 100 and unlocks. A one-shot
    // achievement has total 0 and stays at 0 steps.
    st.steps = static_cast<uint32_t>(std::min<uint64_t>(d.total, steps));
    if (unlock || (d.total > 0 && st.steps >= d.total)) {
      st.unlockedAt = static_cast<int64_t>(std::time(nullptr));
      newly = true;
    }
    // REPLACE depends on the table's primary key of player and id: it overwrites the old row
    // instead of adding a second.
    db.prepare("INSERT OR REPLACE INTO achievements(player, id, steps, unlocked_at) VALUES(?, ?, ?, ?)")
        .bind(1, player)
        .bind(2, d.id)
        .bind(3, st.steps)
        .bind(4, st.unlockedAt)
        .run();
  }
  qproto::Writer w;
  w.boolean(newly);
  write(w, d, st);
  s.reply(r, Status::Ok, w);
}

}  // namespace

void installAchievements(Server& server) {
  Database& db = server.db();
  db.exec(
      "CREATE TABLE IF NOT EXISTS achievements ("
      " player INTEGER NOT NULL REFERENCES accounts(id),"
      " id TEXT NOT NULL,"
      " steps INTEGER NOT NULL,"
      " unlocked_at INTEGER NOT NULL,"
      " PRIMARY KEY (player, id)) WITHOUT ROWID");
  // Handlers keep this reference, and the definitions they look up point into it, so the server's
  // config must not change while it runs.
  const GamesConfig& config = server.config();

  server.handle(qproto::msg::UnlockAchievement,
                {"UnlockAchievement", true, [&db, &config](Session& s, Request& r) {
                   std::string id = r.body.str(qproto::kIdBytes);
                   if (!s.bodyOk(r)) return;
                   const AchievementDef* d = config.achievement(id);
                   if (!d) return s.refuse(r, Status::BadRequest, "no achievement " + id);
                   // Passing the total means an incremental achievement unlocked outright also
                   // shows all its steps as done.
                   advance(s, r, db, *d, d->total, true);
                 }});

  server.handle(qproto::msg::IncrementAchievement,
                {"IncrementAchievement", true, [&db, &config](Session& s, Request& r) {
                   std::string id = r.body.str(qproto::kIdBytes);
                   uint32_t steps = r.body.u32();
                   if (!s.bodyOk(r)) return;
                   const AchievementDef* d = config.achievement(id);
                   if (!d) return s.refuse(r, Status::BadRequest, "no achievement " + id);
                   // With no total there is nothing to count towards, and advance() would store 0
                   // steps without ever unlocking it.
                   if (d->total == 0) return s.refuse(r, Status::BadRequest, id + " is not incremental");
                   if (steps == 0 || steps > qproto::kMaxIncrementSteps)
                     return s.refuse(r, Status::BadRequest, "steps 1 to 1000000");
                   State st = stateOf(db, s.account()->id, id);
                   // The request gives steps to add while advance() takes the new sum. It is
                   // widened first because 32 bits could wrap: 4294967000 + 1000 would become 704
                   // and lose progress instead of reaching the total.
                   advance(s, r, db, *d, uint64_t(st.steps) + steps, false);
                 }});

  server.handle(qproto::msg::LoadAchievements,
                {"LoadAchievements", true, [&db, &config](Session& s, Request& r) {
                   if (!s.bodyOk(r)) return;
                   qproto::Writer w;
                   w.u16(static_cast<uint16_t>(config.achievements.size()));
                   // Lists every configured achievement in config order, including those the
                   // player has not touched, with one query for each.
                   for (const auto& d : config.achievements) write(w, d, stateOf(db, s.account()->id, d.id));
                   s.reply(r, Status::Ok, w);
                 }});
}

}  // namespace qsrv
