#include "platform/open_url.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr size_t kMaxLink = 2048;

bool startsWithNoCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Printable ASCII without blanks: what a link may hold once it is percent-encoded.
bool plain(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

bool webLink(const std::string& s) {
  if (s.size() > kMaxLink || !plain(s)) return false;
  size_t host = startsWithNoCase(s, "https://") ? 8 : startsWithNoCase(s, "http://") ? 7 : 0;
  return host && s.size() > host && s[host] != '/';
}

bool packageId(const std::string& id) {
  if (id.empty() || id.size() > 255) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return false;
  return true;
}

std::string findOnPath(const char* prog) {
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string full = dir + "/" + prog;
      if (::access(full.c_str(), X_OK) == 0) return full;
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

std::optional<std::string> desktopLink(const std::string& url, const std::string& storePage) {
  if (webLink(url)) return url;
  static const char kMarket[] = "market://details?id=";
  if (startsWithNoCase(url, kMarket)) {
    std::string id = url.substr(sizeof kMarket - 1);
    if (size_t amp = id.find('&'); amp != std::string::npos) id.resize(amp);  // further query fields
    if (!packageId(id)) return std::nullopt;
    std::string page = storePage;
    size_t at = page.find("{id}");
    if (at == std::string::npos)
      page += id;
    else
      page.replace(at, 4, id);
    if (webLink(page)) return page;
  }
  return std::nullopt;
}

bool openInBrowser(const std::string& url, std::function<void()> failed) {
  if (!webLink(url)) return false;
  const std::string opener = findOnPath("xdg-open");
  if (opener.empty()) return false;
  // Everything the child needs is made before fork: after it only exec and _exit are called.
  std::vector<char> a0(opener.begin(), opener.end()), a1(url.begin(), url.end());
  a0.push_back('\0');
  a1.push_back('\0');
  char* argv[] = {a0.data(), a1.data(), nullptr};
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  // The opener hands the link to a browser and ends; a thread waits for it, so the game never does
  // and the opener is nobody's zombie.
  std::thread([child, failed = std::move(failed)] {
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (r == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failed) failed();
  }).detach();
  return true;
}

}  // namespace platform
