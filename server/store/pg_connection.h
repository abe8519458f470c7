#pragma once
// One PostgreSQL connection (libpq) with the little the stores need: statements with parameters
// (texts and byte strings), rows as texts, and errors as DbError, so that a failed write never
// passes for a stored one. Autocommit unless inside a PgTransaction.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/database.h"

struct pg_conn;
struct pg_result;

namespace qsrv {

// A statement's parameter: a text, a number (sent as its decimal text), a byte string, or NULL.
struct PgParam {
  enum class Kind { Text, Bytes, Null } kind = Kind::Text;
  std::string value;
  static PgParam text(std::string_view v) { return {Kind::Text, std::string(v)}; }
  static PgParam bytes(std::string_view v) { return {Kind::Bytes, std::string(v)}; }
  static PgParam number(int64_t v) { return {Kind::Text, std::to_string(v)}; }
  static PgParam null() { return {Kind::Null, {}}; }
};

class PgRows {
 public:
  PgRows() = default;
  explicit PgRows(pg_result* r) : r_(r) {}
  ~PgRows();
  PgRows(PgRows&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgRows& operator=(PgRows&& o) noexcept;
  PgRows(const PgRows&) = delete;
  PgRows& operator=(const PgRows&) = delete;

  int size() const;
  bool isNull(int row, int col) const;
  std::string text(int row, int col) const;
  int64_t integer(int row, int col) const;
  // A bytea column, decoded.
  std::string bytes(int row, int col) const;
  // Rows a write changed.
  int64_t affected() const;

 private:
  pg_result* r_ = nullptr;
};

class PgConnection {
 public:
  // Throws DbError when the server cannot be reached or refuses.
  explicit PgConnection(const std::string& url);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PgRows exec(const std::string& sql, const std::vector<PgParam>& params = {});
  // Several statements with no parameters (a migration step).
  void script(const std::string& sql);

 private:
  pg_conn* c_ = nullptr;
};

class PgTransaction {
 public:
  explicit PgTransaction(PgConnection& c);
  ~PgTransaction();
  void commit();

 private:
  PgConnection& c_;
  bool done_ = false;
};

}  // namespace qsrv
