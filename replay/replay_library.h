#pragma once
// The replays in the data folder: one file each (rNNNNNN.qrpl, rNNNNNN-star.qrpl when starred), the
// newest 100 kept besides the starred ones; export to a file and import one (checked as it is read).
#include <optional>
#include <string>
#include <vector>

#include "replay/replay_file.h"

namespace replay {

constexpr size_t kKeptReplays = 100;

struct Entry {
  std::string id;  // rNNNNNN
  bool starred = false;
  std::string path;
  Replay replay;
};

class Library {
 public:
  explicit Library(std::string folder) : folder_(std::move(folder)) {}
  const std::string& folder() const { return folder_; }
  // A new id, one above every file there.
  std::string newId();
  // Writes (or replaces) that replay whole, then drops the oldest unstarred ones beyond the kept.
  bool save(const std::string& id, const Replay& r, std::string& why);
  // Newest first; files that cannot be read are left where they are and named in `refused`.
  std::vector<Entry> list(std::vector<std::string>* refused = nullptr) const;
  std::optional<Entry> find(const std::string& id) const;
  bool star(const std::string& id, bool on);
  bool remove(const std::string& id);
  bool exportTo(const std::string& id, const std::string& path, std::string& why) const;
  // Checks the file as a replay and keeps a copy under a new id.
  std::optional<std::string> importFrom(const std::string& path, std::string& why);
  void prune();

 private:
  std::string pathOf(const std::string& id, bool starred) const;
  std::string folder_;
};

// Reads a replay file (bounded: a larger one is refused unread).
std::optional<Replay> readFile(const std::string& path, std::string& why);
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace replay
