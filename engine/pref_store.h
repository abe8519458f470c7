#pragma once
// Integer and text values by key, kept in one file that is replaced atomically on every change
// (write a temporary file, flush it to disk, rename it over the old one), so a crash or a kill at any
// moment leaves either the old or the new file, never a torn one.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace eng {

class PrefStore {
 public:
  // No file: values live in memory only (unit tests).
  PrefStore() = default;
  // Reads the file; a damaged one is set aside under another name and reported, and the store
  // starts empty.
  explicit PrefStore(std::string path);

  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void SetInt(const std::string& key, int v);
  void SetString(const std::string& key, const std::string& v);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Saved on every change already; kept for callers that ask.
  void Save() {}

  nlohmann::json toJson() const;
  const std::string& path() const { return path_; }
  // False once a write failed (disk full, no permission); the values stay in memory.
  bool lastWriteOk() const { return writeOk_; }
  // Whether each write waits for the disk (off only in benchmarks).
  void setDurable(bool d) { durable_ = d; }

 private:
  void write();
  using Value = std::variant<int, std::string>;
  std::map<std::string, Value> values_;
  std::string path_;
  bool writeOk_ = true;
  bool durable_ = true;
};

}  // namespace eng
