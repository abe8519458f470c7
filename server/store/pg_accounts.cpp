/*
 * Creates, finds and renames accounts with one statement each, so no explicit transaction is
 * needed. The token hash travels as a byte parameter, and the creation time comes from the
 * database's clock.
 */
#include "server/store/pg_stores.h"

namespace qsrv {

AccountRecord PgAccounts::create(const std::string& tokenHash, const std::string& name) {
  PgRows r = c_.exec(
      "INSERT INTO accounts(token_hash, name, created) VALUES($1, $2, extract(epoch from now())::bigint)"
      " RETURNING id",
      {PgParam::bytes(tokenHash), PgParam::text(name)});
  // RETURNING delivers the new id with the insert, sparing a second query.
  return {r.integer(0, 0), name};
}

std::optional<AccountRecord> PgAccounts::findByToken(const std::string& tokenHash) {
  PgRows r = c_.exec("SELECT id, name FROM accounts WHERE token_hash = $1", {PgParam::bytes(tokenHash)});
  if (r.size() == 0) return std::nullopt;
  return AccountRecord{r.integer(0, 0), r.text(0, 1)};
}

void PgAccounts::rename(int64_t id, const std::string& name) {
  c_.exec("UPDATE accounts SET name = $1 WHERE id = $2", {PgParam::text(name), PgParam::number(id)});
}

}  // namespace qsrv
