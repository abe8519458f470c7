#pragma once
// The display names of the accounts, kept in memory so that a window of board rows needs no query
// per row. Loaded once at start for the accounts on a board; an account made or renamed here is kept
// once its write is committed, and one not yet kept is read from the file the first time it is asked.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "server/store/database.h"

namespace qsrv {

class AccountNames {
 public:
  explicit AccountNames(Database& db);
  const std::string& of(int64_t account);
  void set(int64_t account, const std::string& name) { names_[account] = name; }

 private:
  Database& db_;
  std::unordered_map<int64_t, std::string> names_;
};

}  // namespace qsrv
