#pragma once
// Integer and text values by key, kept in one file that is replaced atomically on every change
// (a new temporary file, flushed to disk, renamed over the old one), so a crash or a kill at any
// moment leaves either the old or the new file, never a torn one. The writes run on a thread of
// their own and never stall a frame.
//
// What is read is checked value by value: a bad value is logged and dropped, the rest kept, and the
// file as it was set aside for inspection. One game writes a data folder at a time; a second one
// started on it runs without saving. A file that cannot be read is never replaced.
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/file_ops.h"
#include "engine/file_text.h"

namespace eng {

class FolderLock;
class PrefWriter;

// A key the game knows: a text, or a whole number within [min, max]. A stored value of another type
// or out of range is logged and read as absent.
struct PrefKey {
  std::string key;
  bool text = false;
  int min = INT_MIN, max = INT_MAX;
};

struct PrefOptions {
  std::vector<PrefKey> keys;       // keys not listed are kept as they are
  bool durable = true;             // each write waits for the disk (off only where a power cut is no concern)
  std::shared_ptr<FileOps> files;  // null: the real file system
  bool writerThread = true;        // false: each write at once on the caller's thread (fuzzing)
};

class PrefStore {
 public:
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // No file: values live in memory only (unit tests).
  PrefStore();
  // Reads the file at once (see above) and takes the data folder's lock.
  explicit PrefStore(std::string path, PrefOptions o = {});
  // Writes what is unsaved and waits for it.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void SetInt(const std::string& key, int v);
  void SetString(const std::string& key, const std::string& v);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes changes a failed write left unsaved (the app-pause notice); every change is written anyway.
  void Save();
  // Save, then waits until the disk has everything (quit, tests).
  void Flush();
  // Each frame, on the main thread: logs what the writer reported.
  void poll();

  nlohmann::json toJson() const;
  const std::string& path() const { return path_; }
  // False while the last write failed (disk full, no permission); the values stay in memory and are
  // written again at the next change, Save or Flush.
  bool lastWriteOk();
  // Nothing is written: another game holds the data folder, or the file cannot be read.
  bool readOnly() const { return mode_ == Mode::InUse || mode_ == Mode::Unreadable; }
  // The process id of the game that holds the data folder, when this one is locked out (0 if unknown).
  int folderHolder() const { return holder_; }
  bool folderInUse() const { return mode_ == Mode::InUse; }

 private:
  using Value = std::variant<int, std::string>;
  enum class Mode { Memory, Writing, InUse, Unreadable };
  using FileText = eng::FileText;
  FileText readFile() const;
  // Takes what was read as the store's values; false when it cannot be read at all.
  bool take(const FileText& f, bool mayChangeFiles);
  void changed();
  void submit();
  void tryReadAgain();
  void removeStaleTemps() const;
  // Changes made while the file cannot be read: a key's new value, or none for a deleted one.
  void noteUnsaved(const std::string& key, std::optional<Value> v);

  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> unsaved_;
  bool unsavedClear_ = false;
  std::string path_;
  PrefOptions opt_;
  std::shared_ptr<FileOps> files_;
  std::unique_ptr<FolderLock> lock_;
  std::unique_ptr<PrefWriter> writer_;
  Mode mode_ = Mode::Memory;
  int holder_ = 0;
  uint64_t gen_ = 0, savedGen_ = 0;
  int failures_ = 0;  // failed writes since the last good one
};

}  // namespace eng
