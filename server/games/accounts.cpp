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

std::string hashOf(const std::string& token) {
  auto h = sha256(token);
  return std::string(reinterpret_cast<const char*>(h.data()), h.size());
}

void reply(Session& s, const Request& r, const Account& a, const std::string* token) {
  qproto::Writer w;
  if (token) w.bytes(*token);
  w.u64(static_cast<uint64_t>(a.id)).str(a.name);
  s.reply(r, Status::Ok, w);
}

}  // namespace

void installAccounts(Server& server) {
  Database& db = server.db();
  db.exec(
      "CREATE TABLE IF NOT EXISTS accounts ("
      " id INTEGER PRIMARY KEY,"
      " token_hash BLOB NOT NULL UNIQUE,"
      " name TEXT NOT NULL,"
      " created INTEGER NOT NULL)");

  server.handle(
      qproto::msg::CreateAccount,
      {"CreateAccount", false, [&db](Session& s, Request& r) {
         std::string name = r.body.str(qproto::kDisplayNameBytes);
         if (!s.bodyOk(r)) return;
         if (s.account()) return s.refuse(r, Status::BadRequest, "already signed in");
         if (s.accountsCreated >= s.server().limits().maxAccountsPerConnection)
           return s.refuse(r, Status::Busy, "no more accounts from this connection");
         // What an account's row costs the disk, counted with the saved games against the address.
         if (!s.server().mayCreateAccount(s) ||
             !s.server().mayAddBytes(s, 128 + static_cast<double>(name.size())))
           return s.refuse(r, Status::Busy, "too many new accounts from this address; try again in a minute");
         if (std::string why = qproto::displayNameProblem(name); !why.empty()) {
           s.refuse(r, Status::BadRequest, why);
           s.countSignInFailure();
           return;
         }
         std::string token = randomToken();
         Database::Transaction t(db);
         db.prepare("INSERT INTO accounts(token_hash, name, created) VALUES(?, ?, strftime('%s','now'))")
             .bindBlob(1, hashOf(token))
             .bind(2, name)
             .run();
         Account a{db.lastInsertId(), name};
         t.commit();
         ++s.accountsCreated;
         s.setAccount(a);
         serverLog("account " + std::to_string(a.id) + " created by " + s.peer());
         reply(s, r, a, &token);
       }});

  server.handle(qproto::msg::SignIn, {"SignIn", false, [&db](Session& s, Request& r) {
                                        std::string token = r.body.bytes(qproto::kTokenBytes);
                                        if (!s.bodyOk(r)) return;
                                        Statement& q =
                                            db.prepare("SELECT id, name FROM accounts WHERE token_hash = ?");
                                        q.bindBlob(1, hashOf(token));
                                        if (token.size() != qproto::kTokenBytes || !q.step()) {
                                          s.refuse(r, Status::UnknownToken, "no such account");
                                          s.countSignInFailure();
                                          return;
                                        }
                                        Account a{q.integer(0), q.text(1)};
                                        q.reset();
                                        s.setAccount(a);
                                        reply(s, r, a, nullptr);
                                      }});

  server.handle(qproto::msg::SignOut, {"SignOut", false, [](Session& s, Request& r) {
                                         if (!s.bodyOk(r)) return;
                                         s.setAccount(std::nullopt);
                                         s.reply(r, Status::Ok);
                                       }});

  server.handle(
      qproto::msg::SetDisplayName,
      {"SetDisplayName", true, [&db](Session& s, Request& r) {
         std::string name = r.body.str(qproto::kDisplayNameBytes);
         if (!s.bodyOk(r)) return;
         if (std::string why = qproto::displayNameProblem(name); !why.empty())
           return s.refuse(r, Status::BadRequest, why);
         db.prepare("UPDATE accounts SET name = ? WHERE id = ?").bind(1, name).bind(2, s.account()->id).run();
         Account a{s.account()->id, name};
         s.setAccount(a);
         reply(s, r, a, nullptr);
       }});
}

}  // namespace qsrv
