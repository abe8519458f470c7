/*
 * submit leaves the text in a single slot under mu_ and wakes run, which empties the slot, calls
 * writeFile with the lock released and queues a Result for take. One condition variable serves
 * both directions: run sleeps on it until there is work or a stop, and wait sleeps on it until the
 * slot is empty and no write is under way. Without a thread of its own, submit does the write
 * itself and the slot stays empty, so wait returns at once.
 */
#include "engine/pref_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace eng {

PrefWriter::PrefWriter(std::string path, std::shared_ptr<FileOps> files, bool durable, bool ownThread)
    : path_(std::move(path)), files_(std::move(files)), durable_(durable), ownThread_(ownThread) {
  // Started in the body, once the members are initialised, because run uses the mutex and the slot
  // from its first step.
  if (ownThread_) thread_ = std::thread([this] { run(); });
}

PrefWriter::~PrefWriter() {
  {
    std::lock_guard<std::mutex> l(mu_);
    // Set under the lock, or run could test its condition, miss the change and then sleep through
    // the notify.
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PrefWriter::submit(std::string text, uint64_t gen) {
  if (!ownThread_) {
    int error = 0;
    bool ok = writeFile(text, error);
    std::lock_guard<std::mutex> l(mu_);
    results_.push_back({gen, ok, error});
    return;
  }
  {
    std::lock_guard<std::mutex> l(mu_);
    // Replaces a text not yet picked up: if 2 and then 3 arrive while 1 is being written, only 1
    // and 3 are written and get a Result.
    pending_ = std::move(text);
    pendingGen_ = gen;
    hasPending_ = true;
  }
  cv_.notify_all();
}

void PrefWriter::wait() {
  std::unique_lock<std::mutex> l(mu_);
  cv_.wait(l, [&] { return !hasPending_ && !busy_; });
}

std::vector<PrefWriter::Result> PrefWriter::take() {
  std::lock_guard<std::mutex> l(mu_);
  return std::move(results_);
}

bool PrefWriter::hasResults() const {
  std::lock_guard<std::mutex> l(mu_);
  return !results_.empty();
}

std::string PrefWriter::tempName(const std::string& path, uint64_t n) {
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
}

void PrefWriter::run() {
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    cv_.wait(l, [&] { return hasPending_ || stop_; });
    if (!hasPending_) return;  // stopped with nothing left to write
    std::string text = std::move(pending_);
    uint64_t gen = pendingGen_;
    hasPending_ = false;
    // Raised before the lock is let go, or wait would see the empty slot and return in the middle
    // of the write.
    busy_ = true;
    l.unlock();
    int error = 0;
    bool ok = writeFile(text, error);
    l.lock();
    busy_ = false;
    results_.push_back({gen, ok, error});
    cv_.notify_all();
  }
}

bool PrefWriter::writeFile(const std::string& text, int& error) {
  // Exclusive creation without following links: nothing planted at the name is written through,
  // and a name taken by anything is skipped for the next one.
  std::string tmp;
  int fd = -1;
  for (int tries = 0; tries < 100 && fd < 0; ++tries) {
    tmp = tempName(path_, tempCount_++);
    fd = files_->open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = true;
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = files_->write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk.
      error = n < 0 ? errno : ENOSPC;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // On disk before it takes the old file's name, or a power cut could leave an empty file there.
  if (ok && durable_ && files_->fdatasync(fd) != 0) {
    error = errno;
    ok = false;
  }
  // Closed even after a failed write, but then the earlier error is the one kept.
  if (files_->close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && files_->rename(tmp, path_) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (durable_) {
    // The rename itself reaches the disk with the folder.
    std::string dir = std::filesystem::path(path_).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

}  // namespace eng
