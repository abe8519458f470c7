/*
 * Passes each call straight to the system. The leading :: matters: without it the name would find
 * the member itself and recurse. Reads and writes may handle fewer bytes than asked, which is left
 * to the caller.
 */
#include "engine/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace eng {

int FileOps::open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}
ssize_t FileOps::read(int fd, void* buf, size_t n) {
  return ::read(fd, buf, n);
}
ssize_t FileOps::write(int fd, const void* buf, size_t n) {
  return ::write(fd, buf, n);
}
int FileOps::fdatasync(int fd) {
  return ::fdatasync(fd);
}
int FileOps::close(int fd) {
  return ::close(fd);
}
int FileOps::rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str());
}

// One shared instance for all callers; it has no state of its own.
std::shared_ptr<FileOps> FileOps::system() {
  static auto ops = std::make_shared<FileOps>();
  return ops;
}

}  // namespace eng
