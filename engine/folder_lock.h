#pragma once
// One writer per data folder: the first game started on a folder holds its lock file for as long as
// it runs; a second one finds it taken and learns who holds it. The lock goes with the process, so a
// game that was killed never leaves its folder locked.
#include <string>

namespace eng {

class FolderLock {
 public:
  FolderLock() = default;
  // Tries once, without waiting.
  explicit FolderLock(const std::string& dir);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Not held: another process holds it (busy), with the id it wrote into the lock file (0 when
  // unknown); or the lock could not be taken at all, and why() says what the system answered.
  bool busy() const { return busy_; }
  int holder() const { return holder_; }
  const std::string& why() const { return why_; }
  static const char* kFileName;

 private:
  int fd_ = -1;
  int holder_ = 0;
  bool busy_ = false;
  std::string why_;
};

}  // namespace eng
