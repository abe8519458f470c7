/*
 * Keeps accounts in SQLite and the shared names in step with them: a write reaches the table first
 * and names_ after it.
 */
#include "server/store/sqlite_stores.h"

namespace qsrv {

AccountRecord SqliteAccounts::create(const std::string& tokenHash, const std::string& name) {
  Database::Transaction t(db_);
  db_.prepare("INSERT INTO accounts(token_hash, name, created) VALUES(?, ?, strftime('%s','now'))")
      .bindBlob(1, tokenHash)
      .bind(2, name)
      .run();
  // The id is that of the row just inserted on this connection, so it is read before anything else
  // inserts.
  AccountRecord a{db_.lastInsertId(), name};
  t.commit();
  // Set after the commit, so a failed insert leaves no name behind.
  names_.set(a.id, name);
  return a;
}

std::optional<AccountRecord> SqliteAccounts::findByToken(const std::string& tokenHash) {
  Statement& q = db_.prepare("SELECT id, name FROM accounts WHERE token_hash = ?");
  q.bindBlob(1, tokenHash);
  if (!q.step()) return std::nullopt;
  AccountRecord a{q.integer(0), q.text(1)};
  q.reset();
  return a;
}

void SqliteAccounts::rename(int64_t id, const std::string& name) {
  db_.prepare("UPDATE accounts SET name = ? WHERE id = ?").bind(1, name).bind(2, id).run();
  names_.set(id, name);
}

}  // namespace qsrv
