#include "engine/set_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace eng {

namespace {

namespace fs = std::filesystem;

// The numbers N of PATH.damaged.N there now, in order.
std::vector<long> asideNumbers(const std::string& path) {
  fs::path p(path);
  std::string stem = p.filename().string() + ".damaged.";
  std::vector<long> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(p.parent_path().empty() ? "." : p.parent_path(), ec)) {
    std::string name = e.path().filename().string();
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    std::string digits = name.substr(stem.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    out.push_back(std::stol(digits));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void prune(const std::string& path) {
  std::vector<long> ns = asideNumbers(path);
  for (size_t i = 0; i + kSetAsideKept < ns.size(); ++i)
    ::unlink((path + ".damaged." + std::to_string(ns[i])).c_str());
}

// Tries names above the highest in use until `make` succeeds on one that did not exist.
template <class F>
std::string place(const std::string& path, std::string& why, F make) {
  std::vector<long> ns = asideNumbers(path);
  long n = ns.empty() ? 1 : ns.back() + 1;
  for (int tries = 0; tries < 100; ++tries, ++n) {
    std::string name = path + ".damaged." + std::to_string(n);
    if (make(name)) {
      prune(path);
      return name;
    }
    if (errno != EEXIST) break;
  }
  why = strerror(errno);
  return "";
}

}  // namespace

std::string setAsideMove(const std::string& path, std::string& why) {
  // A hard link never replaces what is at the new name; then the old name goes.
  return place(path, why, [&](const std::string& name) {
    if (::link(path.c_str(), name.c_str()) != 0) return false;
    ::unlink(path.c_str());
    return true;
  });
}

std::string setAsideCopy(const std::string& path, const std::string& bytes, std::string& why) {
  return place(path, why, [&](const std::string& name) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    int err = errno;
    ::close(fd);
    if (done == bytes.size()) return true;
    ::unlink(name.c_str());
    errno = err == 0 || err == EEXIST ? EIO : err;  // a short copy is a failure, not a name to skip
    return false;
  });
}

}  // namespace eng
