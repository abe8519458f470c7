/*
 * Keeps replays as files in one folder, where the file name alone holds the id and the star, so
 * there is no index to keep in step. Saving encodes, writes through a temporary file and then
 * prunes; listing and finding read each file back through decode. Importing reads a file from
 * elsewhere and saves it under a new id, and exporting writes a stored one to a given path.
 */
#include "replay/replay_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/log.h"

namespace replay {
namespace fs = std::filesystem;

namespace {

// rNNNNNN.qrpl or rNNNNNN-star.qrpl: the id and whether starred.
bool parseName(const std::string& name, std::string& id, bool& starred) {
  // Twelve is the shortest valid name: the letter, six digits and the five characters of the
  // ending. Leftover temporary files fail on their ending, so the library passes over them.
  if (name.size() < 12 || name[0] != 'r') return false;
  size_t digits = 0;
  while (1 + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[1 + digits]))) ++digits;
  if (digits != 6) return false;
  std::string rest = name.substr(7);
  if (rest != ".qrpl" && rest != "-star.qrpl") return false;
  id = name.substr(0, 7);
  starred = rest != ".qrpl";
  return true;
}

}  // namespace

std::optional<Replay> readFile(const std::string& path, std::string& why) {
  // O_NONBLOCK keeps the open from hanging on a pipe before its type can be checked, and
  // O_NOFOLLOW refuses a path that ends in a symbolic link.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    why = "cannot open the file";
    return std::nullopt;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the file tested is the one that is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ::close(fd);
      why = "the file cannot be read";
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
    // Checked while reading, so a file that grows meanwhile is stopped too, at most one buffer
    // past the limit.
    if (bytes.size() > kMaxFileBytes) {
      ::close(fd);
      why = "the file is larger than a replay can be";
      return std::nullopt;
    }
  }
  ::close(fd);
  return decode(bytes, why);
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  // Beside the target, because rename replaces a file in one step within one file system; the
  // process id keeps two processes apart.
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = "cannot write " + tmp;
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = done == bytes.size() && ::fdatasync(fd) == 0;
  // The close stands first so that it runs after a failed write as well.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    why = "writing " + path + " failed";
    return false;
  }
  return true;
}

std::string Library::pathOf(const std::string& id, bool starred) const {
  return folder_ + "/" + id + (starred ? "-star.qrpl" : ".qrpl");
}

// One above the highest number in use, starred or not; gaps stay: r000002 and r000007 give
// r000008. A missing or empty folder gives r000001. Nothing is reserved, so a second call before
// the save returns the same id.
std::string Library::newId() {
  int top = 0;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder_, ec)) {
    std::string id;
    bool st = false;
    if (parseName(e.path().filename().string(), id, st)) top = std::max(top, std::stoi(id.substr(1)));
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "r%06d", (top + 1) % 1000000);
  return buf;
}

bool Library::save(const std::string& id, const Replay& r, std::string& why) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::vector<uint8_t> bytes = encode(r);
  if (bytes.empty()) {
    why = "the replay could not be packed";
    return false;
  }
  // A game saved again keeps its star; writing the plain name instead would leave two files with
  // one id.
  bool starred = fs::exists(pathOf(id, true), ec);
  if (!writeFileAtomically(pathOf(id, starred), bytes, why)) return false;
  prune();
  return true;
}

std::vector<Entry> Library::list(std::vector<std::string>* refused) const {
  std::vector<Entry> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder_, ec)) {
    Entry en;
    if (!parseName(e.path().filename().string(), en.id, en.starred)) continue;
    en.path = e.path().string();
    std::string why;
    auto r = readFile(en.path, why);
    if (!r) {
      if (refused) refused->push_back(e.path().filename().string() + ": " + why);
      continue;
    }
    en.replay = std::move(*r);
    out.push_back(std::move(en));
  }
  // Ids have a fixed width, so comparing them as text puts the highest number first.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.id > b.id; });
  return out;
}

std::optional<Entry> Library::find(const std::string& id) const {
  for (bool st : {false, true}) {
    std::string p = pathOf(id, st);
    std::error_code ec;
    if (!fs::exists(p, ec)) continue;
    std::string why;
    auto r = readFile(p, why);
    // A file that exists but is refused ends the search, the same answer as for none.
    if (!r) return std::nullopt;
    return Entry{id, st, p, std::move(*r)};
  }
  return std::nullopt;
}

bool Library::star(const std::string& id, bool on) {
  std::error_code ec;
  if (fs::exists(pathOf(id, on), ec)) return true;
  // The star is just part of the name. With no file under either name the rename fails and false
  // is returned.
  fs::rename(pathOf(id, !on), pathOf(id, on), ec);
  return !ec;
}

bool Library::remove(const std::string& id) {
  std::error_code ec;
  bool a = fs::remove(pathOf(id, false), ec);
  bool b = fs::remove(pathOf(id, true), ec);
  // Both removals have already run, so no second file with this id survives the first success.
  return a || b;
}

bool Library::exportTo(const std::string& id, const std::string& path, std::string& why) const {
  auto e = find(id);
  if (!e) {
    why = "no such replay";
    return false;
  }
  // Encoded anew rather than copied, so a stored file of the older format leaves in the current
  // one.
  return writeFileAtomically(path, encode(e->replay), why);
}

std::optional<std::string> Library::importFrom(const std::string& path, std::string& why) {
  auto r = readFile(path, why);
  if (!r) return std::nullopt;
  std::string id = newId();
  if (!save(id, *r, why)) return std::nullopt;
  return id;
}

// Counts plain files only: starred ones neither use up places nor get deleted. The highest ids
// stay, so with one plain file too many the lowest id goes.
void Library::prune() {
  std::vector<std::string> plain;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder_, ec)) {
    std::string id;
    bool st = false;
    if (parseName(e.path().filename().string(), id, st) && !st) plain.push_back(id);
  }
  if (plain.size() <= kKeptReplays) return;
  std::sort(plain.begin(), plain.end(), std::greater<>());
  for (size_t i = kKeptReplays; i < plain.size(); ++i) fs::remove(pathOf(plain[i], false), ec);
}

}  // namespace replay
