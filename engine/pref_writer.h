#pragma once
// Writes the preference file off the frame tick: a thread of its own replaces the file atomically
// (a new temporary file, flushed to disk, renamed over the old one) with the newest text handed to
// it; texts that arrive while it writes are folded into the next write.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_ops.h"

namespace eng {

class PrefWriter {
 public:
  // With `ownThread` false each text is written at once on the caller's thread (the fuzz targets,
  // where a thread started and stopped per input costs more than the input).
  PrefWriter(std::string path, std::shared_ptr<FileOps> files, bool durable, bool ownThread = true);
  // Finishes what was handed over.
  ~PrefWriter();
  PrefWriter(const PrefWriter&) = delete;
  PrefWriter& operator=(const PrefWriter&) = delete;

  // The whole file's text as of change number `gen`.
  void submit(std::string text, uint64_t gen);
  // Until everything handed over is written or has failed.
  void wait();

  struct Result {
    uint64_t gen;
    bool ok;
    int error;  // errno of the failed call
  };
  // What happened since the last call, oldest first.
  std::vector<Result> take();
  bool hasResults() const;

  // The temporary file's name for a write: unique to this process and write, so two writers never
  // share one.
  static std::string tempName(const std::string& path, uint64_t n);

 private:
  void run();
  bool writeFile(const std::string& text, int& error);

  const std::string path_;
  const std::shared_ptr<FileOps> files_;
  const bool durable_;
  const bool ownThread_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::string pending_;
  uint64_t pendingGen_ = 0;
  bool hasPending_ = false;
  bool busy_ = false;
  bool stop_ = false;
  std::vector<Result> results_;
  uint64_t tempCount_ = 0;  // writer thread only
  std::thread thread_;
};

}  // namespace eng
