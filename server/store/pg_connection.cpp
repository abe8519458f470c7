/*
 * Sends statements through libpq and hands each result to a PgRows, which frees it. Every failed
 * statement goes through fail(), which throws StoreLost when the connection is gone and DbError
 * otherwise. PgTransaction brackets several exec() calls on the same connection.
 */
#include "server/store/pg_connection.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace qsrv {

PgRows::~PgRows() {
  if (r_) PQclear(r_);
}

PgRows& PgRows::operator=(PgRows&& o) noexcept {
  // Without this check a self-move would free the result it is about to keep.
  if (this != &o) {
    if (r_) PQclear(r_);
    r_ = o.r_;
    o.r_ = nullptr;
  }
  return *this;
}

int PgRows::size() const {
  return r_ ? PQntuples(r_) : 0;
}

bool PgRows::isNull(int row, int col) const {
  return PQgetisnull(r_, row, col) != 0;
}

std::string PgRows::text(int row, int col) const {
  return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
}

int64_t PgRows::integer(int row, int col) const {
  // Works on decimal text, which is how exec() asks for its results.
  return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
}

std::string PgRows::bytes(int row, int col) const {
  size_t n = 0;
  // libpq allocates the decoded copy, so it goes back through PQfreemem.
  unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, col)), &n);
  if (!b) throw DbError("a stored byte string could not be read");
  std::string out(reinterpret_cast<const char*>(b), n);
  PQfreemem(b);
  return out;
}

int64_t PgRows::affected() const {
  const char* n = r_ ? PQcmdTuples(r_) : "";
  // The count is an empty string for a command that has none, such as BEGIN; that reads as 0.
  return *n ? std::strtoll(n, nullptr, 10) : 0;
}

PgConnection::PgConnection(const std::string& url) {
  c_ = PQconnectdb(url.c_str());
  if (!c_ || PQstatus(c_) != CONNECTION_OK) {
    std::string why = c_ ? PQerrorMessage(c_) : "out of memory";
    // A failed connect still returns an object to be finished, after its message has been copied.
    if (c_) PQfinish(c_);
    c_ = nullptr;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    throw StoreLost("cannot reach PostgreSQL: " + why);
  }
  // Notices (an index that exists already) are not the server's business to print.
  PQsetNoticeProcessor(
      c_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
  if (c_) PQfinish(c_);
}

namespace {

[[noreturn]] void fail(pg_conn* c, pg_result* r, const std::string& what) {
  // Copied before PQclear frees the result that holds it.
  std::string why = r ? PQresultErrorMessage(r) : "";
  if (why.empty()) why = PQerrorMessage(c);
  if (r) PQclear(r);
  while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
  if (PQstatus(c) == CONNECTION_BAD) throw StoreLost(what + ": " + why);
  throw DbError(what + ": " + why);
}

}  // namespace

PgRows PgConnection::exec(const std::string& sql, const std::vector<PgParam>& params) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const PgParam& p : params) {
    // For a text parameter libpq ignores the length and reads up to the terminating NUL that
    // std::string supplies. The pointers borrow from `params`, which outlives the call.
    values.push_back(p.kind == PgParam::Kind::Null ? nullptr : p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    // Format 1 sends the bytes raw, with no escaping; their length then counts.
    formats.push_back(p.kind == PgParam::Kind::Bytes ? 1 : 0);
  }
  pg_result* r = PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                              lengths.data(), formats.data(), 0);
  ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(c_, r, "PostgreSQL");
  return PgRows(r);
}

void PgConnection::script(const std::string& sql) {
  // PQexec accepts several statements in one string, which PQexecParams does not.
  pg_result* r = PQexec(c_, sql.c_str());
  ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(c_, r, "PostgreSQL");
  PQclear(r);
}

PgTransaction::PgTransaction(PgConnection& c) : c_(c) {
  c_.exec("BEGIN");
}

PgTransaction::~PgTransaction() {
  if (!done_) {
    try {
      c_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void PgTransaction::commit() {
  c_.exec("COMMIT");
  // Reached only when COMMIT did not throw; otherwise the destructor tries a ROLLBACK.
  done_ = true;
}

}  // namespace qsrv
