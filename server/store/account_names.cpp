/*
 * Answers from a map filled by one query, and asks the database only for an id the map lacks.
 */
#include "server/store/account_names.h"

namespace qsrv {

AccountNames::AccountNames(Database& db) : db_(db) {
  Statement& q = db_.prepare("SELECT id, name FROM accounts WHERE id IN (SELECT player FROM scores)");
  while (q.step()) names_.emplace(q.integer(0), q.text(1));
}

const std::string& AccountNames::of(int64_t account) {
  auto it = names_.find(account);
  if (it != names_.end()) return it->second;
  Statement& q = db_.prepare("SELECT name FROM accounts WHERE id = ?");
  q.bind(1, account);
  std::string name = q.step() ? q.text(0) : std::string();
  q.reset();
  // Growing an unordered_map leaves its elements in place, so references returned earlier stay
  // valid.
  return names_.emplace(account, std::move(name)).first->second;
}

}  // namespace qsrv
