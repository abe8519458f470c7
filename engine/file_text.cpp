/*
 * Reads a file in chunks up to a cap and reports how that ended. Bytes are handed out only after
 * the end of the file was reached.
 */
#include "engine/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace eng {

FileText readFileText(FileOps& files, const std::string& path, size_t maxBytes) {
  FileText f;
  // Not blocking: a pipe or a device at the name must not hang the caller.
  int fd = files.open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is no error: the state is still Absent.
    if (errno == ENOENT) return f;
    f.state = FileText::Unreadable;
    f.why = strerror(errno);
    return f;
  }
  struct stat st {};
  // Asks the system directly, not through files, so a replacement's open must return a real
  // descriptor.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    files.close(fd);
    f.state = FileText::Unreadable;
    f.why = "not a regular file";
    return f;
  }
  char buf[65536];
  for (;;) {
    // Counts the bytes read rather than trusting a size, so a growing file is caught too. Exactly
    // maxBytes is still accepted.
    if (f.bytes.size() > maxBytes) {
      f.state = FileText::TooLarge;
      break;
    }
    ssize_t n = files.read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      f.state = FileText::Unreadable;
      // Taken before close, which may change errno.
      f.why = strerror(errno);
      break;
    }
    if (n == 0) {
      f.state = FileText::Read;
      break;
    }
    f.bytes.append(buf, static_cast<size_t>(n));
  }
  files.close(fd);
  if (f.state != FileText::Read) f.bytes.clear();
  return f;
}

FileText readFileText(const std::string& path, size_t maxBytes) {
  return readFileText(*FileOps::system(), path, maxBytes);
}

}  // namespace eng
