// Accounts: created at the first sign-in with a display name, known afterwards by the secret token
// the server hands out then. The server keeps only the token's SHA-256; the player's id always
// comes from that record, never from what a client claims.
#include <sys/random.h>

#include "server/core/server.h"
#include "server/core/sha256.h"
#include "server/games/modules.h"
#include "server/protocol/display_name.h"
#include "server/protocol/messages.h"

namespace qsrv {
namespace {

using qproto::Status;

// getrandom may fill less than asked, or be interrupted by a signal before it fills anything, so
// the loop goes on from `got` until the whole token is random. Other errors throw: a token partly
// left zero must not be handed out.
std::string randomToken() {
  std::string t(qproto::kTokenBytes, '\0');
  size_t got = 0;
  while (got < t.size()) {
    ssize_t n = getrandom(t.data() + got, t.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes for a token");
    }
    got += static_cast<size_t>(n);
  }
  return t;
}

// The 32 raw bytes, not hex. CreateAccount stores this form and SignIn looks it up, so a change
// here would leave the existing tokens unmatched.
std::string hashOf(const std::string& token) {
  auto h = sha256(token);
  return std::string(reinterpret_cast<const char*>(h.data()), h.size());
}

// The token is written first, and only when one is given: CreateAccount passes it, while SignIn
// and SetDisplayName pass null and their answer starts with the id.
void reply(Deferred& d, const Account& a, const std::string* token) {
  qproto::Writer w;
  if (token) w.bytes(*token);
  w.u64(static_cast<uint64_t>(a.id)).str(a.name);
  d.reply(Status::Ok, w);
}

}  // namespace

// The false after a name marks requests handled without an account; SetDisplayName has true and
// reads s.account() without testing it. The handlers read their whole body before they ask bodyOk,
// and do no work when that fails.
void installAccounts(Server& server) {
  server.handle(
      qproto::msg::CreateAccount,
      {"CreateAccount", false, [&server](Session& s, Request& r) {
         std::string name = r.body.str(qproto::kDisplayNameBytes);
         if (!s.bodyOk(r)) return;
         if (s.account()) return s.refuse(r, Status::BadRequest, "already signed in");
         // Counted in the answer callback below, so only accounts that were really made use up the
         // connection's share.
         if (s.accountsCreated >= s.server().limits().maxAccountsPerConnection)
           return s.refuse(r, Status::Busy, "no more accounts from this connection");
         // What an account's row costs the disk, counted with the saved games against the address.
         if (!s.server().mayCreateAccount(s) ||
             !s.server().mayAddBytes(s, 128 + static_cast<double>(name.size())))
           return s.refuse(r, Status::Busy, "too many new accounts from this address; try again in a minute");
         if (std::string why = qproto::displayNameProblem(name); !why.empty()) {
           s.refuse(r, Status::BadRequest, why);
           // A rejected name counts as a failed sign-in, as an unknown token does.
           s.countSignInFailure();
           return;
         }
         // Both lambdas copy the pointers, not the values: the store step fills `made` and the
         // answer reads it, and the token that was hashed is the one sent back.
         auto token = std::make_shared<std::string>(randomToken());
         auto made = std::make_shared<AccountRecord>();
         server.withStores(
             s, r, "CreateAccount", [=](Stores& st) { *made = st.accounts.create(hashOf(*token), name); },
             [=](Session& at, Deferred& d) {
               Account a{made->id, made->name};
               ++at.accountsCreated;
               at.setAccount(a);
               serverLog("account " + std::to_string(a.id) + " created by " + at.peer());
               reply(d, a, token.get());
             });
       }});

  server.handle(qproto::msg::SignIn,
                {"SignIn", false, [&server](Session& s, Request& r) {
                   std::string token = r.body.bytes(qproto::kTokenBytes);
                   if (!s.bodyOk(r)) return;
                   // A token of another length is refused without a store lookup, in the same
                   // words as an unknown one.
                   if (token.size() != qproto::kTokenBytes) {
                     s.refuse(r, Status::UnknownToken, "no such account");
                     s.countSignInFailure();
                     return;
                   }
                   auto found = std::make_shared<std::optional<AccountRecord>>();
                   server.withStores(
                       s, r, "SignIn", [=](Stores& st) { *found = st.accounts.findByToken(hashOf(token)); },
                       [=](Session& at, Deferred& d) {
                         if (!*found) {
                           d.refuse(Status::UnknownToken, "no such account");
                           at.countSignInFailure();
                           return;
                         }
                         // There is no test for an earlier account: signing in again replaces it.
                         Account a{(*found)->id, (*found)->name};
                         at.setAccount(a);
                         reply(d, a, nullptr);
                       });
                 }});

  server.handle(qproto::msg::SignOut, {"SignOut", false, [](Session& s, Request& r) {
                                         if (!s.bodyOk(r)) return;
                                         // Answered at once, without the store, whether or not an
                                         // account is set.
                                         s.setAccount(std::nullopt);
                                         s.reply(r, Status::Ok);
                                       }});

  server.handle(qproto::msg::SetDisplayName,
                {"SetDisplayName", true, [&server](Session& s, Request& r) {
                   std::string name = r.body.str(qproto::kDisplayNameBytes);
                   if (!s.bodyOk(r)) return;
                   if (std::string why = qproto::displayNameProblem(name); !why.empty())
                     return s.refuse(r, Status::BadRequest, why);
                   // Taken now, because the session may have another account by the time the store
                   // has answered.
                   const int64_t id = s.account()->id;
                   server.withStores(
                       s, r, "SetDisplayName", [=](Stores& st) { st.accounts.rename(id, name); },
                       [=](Session& at, Deferred& d) {
                         Account a{id, name};
                         // Signed in to another account meanwhile? Then only the record changed.
                         if (at.account() && at.account()->id == id) at.setAccount(a);
                         reply(d, a, nullptr);
                       });
                 }});
}

}  // namespace qsrv
