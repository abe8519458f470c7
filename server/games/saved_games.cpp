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
  // The literal has a ninth byte, its closing zero, so the length 8 is given explicitly. Only this
  // signature is checked, not the picture behind it.
  static const char sig[] = "\x89PNG\r\n\x1a\n";
  return b.size() >= 8 && b.compare(0, 8, sig, 8) == 0;
}

// Wall-clock time, not a steady clock, since the value is stored and sent to clients and must mean
// the same after a restart.
int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void installSavedGames(Server& server) {
  server.handle(qproto::msg::CommitSavedGame,
                {"CommitSavedGame", true, [&server](Session& s, Request& r) {
                   // Shared by all the steps below, so the cover and data are not copied each time
                   // a lambda that captures them is.
                   auto g = std::make_shared<SavedGame>();
                   g->name = r.body.str(qproto::kSavedNameBytes);
                   g->description = r.body.str(qproto::kSavedDescriptionBytes);
                   uint64_t played = r.body.u64();
                   g->cover = r.body.bytes(qproto::kCoverBytes);
                   g->data = r.body.bytes(qproto::kSavedDataBytes);
                   if (!s.bodyOk(r)) return;
                   if (g->name.empty()) return s.refuse(r, Status::BadRequest, "a saved game needs a name");
                   // A missing cover is fine; one that is given must be a PNG.
                   if (!g->cover.empty() && !isPng(g->cover))
                     return s.refuse(r, Status::BadRequest, "the cover is not a PNG");
                   // Sent unsigned but kept signed: a larger value would turn negative in the cast
                   // below.
                   if (played > static_cast<uint64_t>(INT64_MAX))
                     return s.refuse(r, Status::BadRequest, "play time out of range");
                   g->played = static_cast<int64_t>(played);
                   // The server's clock, not the client's; the same value goes into the commit and
                   // back in the answer.
                   g->modified = nowMillis();
                   const int64_t player = s.account()->id;
                   // Only what the disk grows by counts: a commit over a saved game of the same size adds
                   // nothing. The stored size is read first, then the commit runs if the address may add it.
                   auto before = std::make_shared<double>(0);
                   server.withStores(
                       s, r, "CommitSavedGame",
                       [=](Stores& st) {
                         // Without an old saved game `before` stays 0, and the whole new one
                         // counts. The summary gives the data's length in dataBytes, in place of
                         // the data.
                         if (auto old = st.savedGames.summary(player))
                           *before = static_cast<double>(old->name.size() + old->description.size() +
                                                         old->cover.size() + old->dataBytes);
                       },
                       [=, &server](Session& at, Deferred& d) {
                         // Sums the same four parts as `before`. A commit of 120,000 bytes over
                         // 100,000 asks for 20,000; a smaller one than before asks for a negative
                         // amount.
                         double after = static_cast<double>(g->name.size() + g->description.size() +
                                                            g->cover.size() + g->data.size());
                         if (!at.server().mayAddBytes(at, after - *before))
                           return d.refuse(Status::Busy,
                                           "too much stored from this address this minute; try again later");
                         // Passes the same Deferred on to a second store step, so the request gets
                         // one answer: either the refusal above or the one sent after the commit.
                         server.continueWithStores(
                             d, "CommitSavedGame", [=](Stores& st) { st.savedGames.commit(player, *g); },
                             [g](Session&, Deferred& committed) {
                               qproto::Writer w;
                               w.u64(static_cast<uint64_t>(g->modified));
                               committed.reply(Status::Ok, w);
                             });
                       });
                 }});

  server.handle(qproto::msg::ListSavedGames,
                {"ListSavedGames", true, [&server](Session& s, Request& r) {
                   if (!s.bodyOk(r)) return;
                   const int64_t player = s.account()->id;
                   auto out = std::make_shared<std::optional<SavedGame>>();
                   server.withStores(
                       s, r, "ListSavedGames", [=](Stores& st) { *out = st.savedGames.summary(player); },
                       [out](Session&, Deferred& d) {
                         qproto::Writer w;
                         // Sent as a list whose count is 0 or 1, since an account has one saved
                         // game at most.
                         w.u16(out->has_value() ? 1 : 0);
                         if (const auto& g = *out) {
                           w.str(g->name).str(g->description).u64(static_cast<uint64_t>(g->modified));
                           // Only the data's length goes out here, where LoadSavedGame sends the
                           // data itself; the cover is sent in full by both.
                           w.u64(static_cast<uint64_t>(g->played)).bytes(g->cover).u32(g->dataBytes);
                         }
                         d.reply(Status::Ok, w);
                       });
                 }});

  server.handle(qproto::msg::LoadSavedGame,
                {"LoadSavedGame", true, [&server](Session& s, Request& r) {
                   std::string name = r.body.str(qproto::kSavedNameBytes);
                   if (!s.bodyOk(r)) return;
                   const int64_t player = s.account()->id;
                   auto out = std::make_shared<std::optional<SavedGame>>();
                   server.withStores(
                       s, r, "LoadSavedGame", [=](Stores& st) { *out = st.savedGames.load(player, name); },
                       [out, name](Session&, Deferred& d) {
                         const auto& g = *out;
                         if (!g) return d.refuse(Status::NotFound, "no saved game " + name);
                         qproto::Writer w;
                         w.str(g->name).str(g->description).u64(static_cast<uint64_t>(g->modified));
                         // The fields and their order match the list's up to the cover, so a
                         // change to one layout probably belongs in the other.
                         w.u64(static_cast<uint64_t>(g->played)).bytes(g->cover).bytes(g->data);
                         d.reply(Status::Ok, w);
                       });
                 }});
}

}  // namespace qsrv
