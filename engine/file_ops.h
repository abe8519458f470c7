#pragma once
// The file calls the preference store makes, behind one seam so that tests can put faults in (a full
// disk, an unreadable file) and see the order of the calls. The default is the plain system calls;
// errors come back as -1 with errno set, as from those calls.
#include <sys/types.h>

#include <memory>
#include <string>

namespace eng {

struct FileOps {
  virtual ~FileOps() = default;
  virtual int open(const std::string& path, int flags, mode_t mode = 0);
  virtual ssize_t read(int fd, void* buf, size_t n);
  virtual ssize_t write(int fd, const void* buf, size_t n);
  virtual int fdatasync(int fd);
  virtual int close(int fd);
  virtual int rename(const std::string& from, const std::string& to);

  static std::shared_ptr<FileOps> system();
};

}  // namespace eng
