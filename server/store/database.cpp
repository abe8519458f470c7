/*
 * Database owns the connection and its compiled statements; prepare() lends out a Statement that
 * works on both. A caller binds values, steps, and reads the columns of the current row before
 * stepping again. The same SQL pointer yields the same Statement, so one use has to end before the
 * next prepare() of it resets the rows and bindings.
 */
#include "server/store/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qsrv {
namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw DbError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

Statement& Statement::bind(int i, int64_t v) {
  if (sqlite3_bind_int64(s_, i, v) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bindReal(int i, double v) {
  if (sqlite3_bind_double(s_, i, v) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int i, std::string_view t) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end before the
  // statement is stepped.
  if (sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bindBlob(int i, std::string_view b) {
  // An empty blob must still be a blob, not NULL.
  if (sqlite3_bind_blob(s_, i, b.empty() ? "" : b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bindNull(int i) {
  if (sqlite3_bind_null(s_, i) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  // Ends the read on both completion and failure, so no idle statement holds a lock. The bound
  // values stay until reset() clears them.
  sqlite3_reset(s_);
  if (rc != SQLITE_DONE) fail(db_, "step");
  return false;
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(s_);
  sqlite3_clear_bindings(s_);
}

int64_t Statement::integer(int col) const {
  return sqlite3_column_int64(s_, col);
}

double Statement::real(int col) const {
  return sqlite3_column_double(s_, col);
}

std::string Statement::text(int col) const {
  const unsigned char* t = sqlite3_column_text(s_, col);
  // The length is asked after the text is fetched, since fetching may convert the value and change
  // its size. NULL comes back as an empty string; isNull() tells the two apart.
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s_, col)))
           : std::string();
}

std::string Statement::blob(int col) const {
  const void* b = sqlite3_column_blob(s_, col);
  return b ? std::string(static_cast<const char*>(b), static_cast<size_t>(sqlite3_column_bytes(s_, col)))
           : std::string();
}

bool Statement::isNull(int col) const {
  return sqlite3_column_type(s_, col) == SQLITE_NULL;
}

Database::Database(const std::string& path) : path_(path) {
  // The file holds every account's token hash: made private to its owner (SQLite gives its journal
  // files the database's mode). An existing file keeps the mode its owner gave it.
  if (path != ":memory:" && path.rfind("file:", 0) != 0) {
    // Created here before SQLite opens it, because SQLite would use its own wider default mode. A
    // failure is left for the open below to report.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  // NOMUTEX leaves out SQLite's lock on the connection, so only one thread at a time may use it
  // and its statements.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and has to be closed.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("cannot open " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  try {
    exec("PRAGMA journal_mode=WAL");
    // WAL with NORMAL: a committed transaction survives the process being killed; only a power cut
    // can lose the last ones.
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle is closed here.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Database::~Database() {
  stmts_.clear();
  // sqlite3_close refuses while statements are left, so they are finalized first.
  for (auto& [k, s] : raw_) sqlite3_finalize(s);
  sqlite3_close(db_);
}

void Database::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err ? err : "error";
    sqlite3_free(err);
    throw DbError(std::string("exec: ") + why);
  }
}

Statement& Database::prepare(const char* sql) {
  // The key is the pointer, not the characters: pass string literals, whose address and content
  // last as long as the program.
  auto it = stmts_.find(sql);
  if (it != stmts_.end()) {
    it->second->reset();
    return *it->second;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
    fail(db_, std::string("prepare ") + sql);
  // The Statement does not own the handle; raw_ keeps it for the destructor to finalize.
  raw_[sql] = s;
  auto& st = stmts_[sql] = std::make_unique<Statement>(db_, s);
  return *st;
}

int64_t Database::lastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

std::string Database::integrityCheck() {
  Statement& s = prepare("PRAGMA integrity_check");
  std::string out;
  while (s.step()) {
    if (!out.empty()) out += "; ";
    out += s.text(0);
  }
  return out;
}

void Database::backupTo(const std::string& path) {
  sqlite3* to = nullptr;
  if (sqlite3_open_v2(path.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string why = to ? sqlite3_errmsg(to) : "out of memory";
    sqlite3_close(to);
    throw DbError("cannot write " + path + ": " + why);
  }
  sqlite3_backup* b = sqlite3_backup_init(to, "main", db_, "main");
  // SQLite reports a failed start on the destination connection, hence the message from `to`.
  if (!b) {
    std::string why = sqlite3_errmsg(to);
    sqlite3_close(to);
    throw DbError("backup: " + why);
  }
  int rc;
  // A few pages at a time, so that a server writing meanwhile waits only briefly for its lock.
  while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    sqlite3_sleep(5);
  sqlite3_backup_finish(b);
  // Read after finish, which leaves the copy's error on `to`, and before close, which frees it.
  std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(to);
  sqlite3_close(to);
  if (rc != SQLITE_DONE) throw DbError("backup: " + why);
}

Database::Transaction::Transaction(Database& db) : db_(db) {
  // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not at a
  // write halfway through.
  db_.exec("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Database::Transaction::commit() {
  db_.exec("COMMIT");
  // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace qsrv
