// Achievements: one-shot ones unlock outright; incremental ones count steps up to their configured
// total and unlock when they reach it. Steps never go past the total.
#include <ctime>

#include "server/core/server.h"
#include "server/games/modules.h"
#include "server/protocol/messages.h"

namespace qsrv {
namespace {

using qproto::Status;

// The unlocked flag is derived from the time, 0 meaning still locked. UnlockAchievement,
// IncrementAchievement and LoadAchievements all send this layout, so a field added here changes
// three answers.
void write(qproto::Writer& w, const AchievementDef& d, const AchievementState& st) {
  w.str(d.id)
      .u32(d.total)
      .u32(st.steps)
      .boolean(st.unlockedAt != 0)
      .u64(static_cast<uint64_t>(st.unlockedAt));
}

// Adds steps (or unlocks outright) in the store; answers whether it unlocked now and the state.
void advance(Server& server, Session& s, Request& r, const AchievementDef& d, uint64_t steps, bool unlock) {
  // `d` is held by reference until the answer is written, so it must be an entry of the server's
  // configuration, never a local copy. The player's id is copied, as the session's account may
  // change meanwhile.
  const int64_t player = s.account()->id;
  struct Out {
    AchievementState st;
    bool newly = false;
  };
  auto out = std::make_shared<Out>();
  server.withStores(
      s, r, unlock ? "UnlockAchievement" : "IncrementAchievement",
      [=, &d](Stores& st) { out->st = st.achievements.advance(player, d, steps, unlock, out->newly); },
      [out, &d](Session&, Deferred& dr) {
        qproto::Writer w;
        // Stands before the state, and tells an unlock by this call from an earlier one, which the
        // state alone cannot.
        w.boolean(out->newly);
        write(w, d, out->st);
        dr.reply(Status::Ok, w);
      });
}

}  // namespace

void installAchievements(Server& server) {
  const GamesConfig& config = server.config();

  server.handle(qproto::msg::UnlockAchievement,
                {"UnlockAchievement", true, [&server, &config](Session& s, Request& r) {
                   std::string id = r.body.str(qproto::kIdBytes);
                   if (!s.bodyOk(r)) return;
                   const AchievementDef* d = config.achievement(id);
                   if (!d) return s.refuse(r, Status::BadRequest, "no achievement " + id);
                   // Passes the full total as steps: 50 for an achievement of 50 steps, 0 for a
                   // one-shot one, which leaves `unlock` to decide.
                   advance(server, s, r, *d, d->total, true);
                 }});

  server.handle(qproto::msg::IncrementAchievement,
                {"IncrementAchievement", true, [&server, &config](Session& s, Request& r) {
                   std::string id = r.body.str(qproto::kIdBytes);
                   uint32_t steps = r.body.u32();
                   if (!s.bodyOk(r)) return;
                   const AchievementDef* d = config.achievement(id);
                   if (!d) return s.refuse(r, Status::BadRequest, "no achievement " + id);
                   // A total of 0 marks a one-shot achievement, which has no steps to count.
                   if (d->total == 0) return s.refuse(r, Status::BadRequest, id + " is not incremental");
                   // Checked before the store sees the number, so an increment reaches advance
                   // with at least 1 step.
                   if (steps == 0 || steps > qproto::kMaxIncrementSteps)
                     return s.refuse(r, Status::BadRequest, "steps 1 to 1000000");
                   advance(server, s, r, *d, steps, false);
                 }});

  server.handle(
      qproto::msg::LoadAchievements,
      {"LoadAchievements", true, [&server, &config](Session& s, Request& r) {
         if (!s.bodyOk(r)) return;
         const int64_t player = s.account()->id;
         auto out = std::make_shared<std::vector<AchievementState>>();
         server.withStores(
             s, r, "LoadAchievements",
             [=, &config](Stores& st) { *out = st.achievements.states(player, config.achievements); },
             [out, &config](Session&, Deferred& d) {
               qproto::Writer w;
               // States are matched to definitions by position, so states() must return one for
               // each configured achievement, in the configuration's order, even for those the
               // player never touched. The count goes out in 16 bits.
               w.u16(static_cast<uint16_t>(config.achievements.size()));
               for (size_t i = 0; i < config.achievements.size(); ++i)
                 write(w, config.achievements[i], (*out)[i]);
               d.reply(Status::Ok, w);
             });
       }});
}

}  // namespace qsrv
