#pragma once
// A small wrapper over SQLite: one connection, prepared statements kept for reuse, and errors as
// exceptions (DbError) so that a failed write never passes for a stored one.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace qsrv {

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The connection to a networked store is gone (the server restarted, the network broke).
struct StoreLost : DbError {
  using DbError::DbError;
};

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
  Statement& bind(int i, int64_t v);
  Statement& bindReal(int i, double v);
  Statement& bind(int i, std::string_view text);
  Statement& bindBlob(int i, std::string_view bytes);
  Statement& bindNull(int i);
  // Next row: true while there is one. The statement resets itself when the rows end.
  bool step();
  // Runs a statement that returns no rows.
  void run();
  int64_t integer(int col) const;
  double real(int col) const;
  std::string text(int col) const;
  std::string blob(int col) const;
  bool isNull(int col) const;
  void reset();

 private:
  sqlite3* db_;
  sqlite3_stmt* s_;
};

class Database {
 public:
  // Opens (or creates) the file in WAL mode with foreign keys on.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const char* sql);
  // The prepared statement for this SQL, made on first use and reset before it is handed out.
  Statement& prepare(const char* sql);
  int64_t lastInsertId() const;
  // "ok" when PRAGMA integrity_check finds nothing wrong.
  std::string integrityCheck();
  // Copies the whole database into a new file at `path` (SQLite's online backup: a server may go on
  // writing meanwhile; the copy is one consistent moment). Throws DbError.
  void backupTo(const std::string& path);
  const std::string& path() const { return path_; }

  // One transaction; rolled back unless commit() is called.
  class Transaction {
   public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

   private:
    Database& db_;
    bool done_ = false;
  };

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> stmts_;
  std::unordered_map<const char*, sqlite3_stmt*> raw_;
};

}  // namespace qsrv
