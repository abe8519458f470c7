/*
 * Keeps one token per server as hex text in a single JSON object, held in a file or, without a
 * folder, in memory. Each call reads the whole text again; put and erase change one entry and
 * write everything back. Only read and write deal with where the text lives.
 */
#include "services/net/account_tokens.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/json_text.h"
#include "engine/log.h"

namespace qnet {
namespace {

using json = nlohmann::json;

// Two digits for each byte keep the JSON valid UTF-8 whatever the token holds: 0xAF gives "af".
// The unsigned loop variable keeps bytes from 0x80 up from giving a negative index.
std::string toHex(const std::string& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (unsigned char c : b) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// Takes only what toHex writes: an odd length, a capital or any other character gives nothing.
std::optional<std::string> fromHex(const std::string& s) {
  if (s.size() % 2) return std::nullopt;
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string b;
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = nib(s[i]), lo = nib(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    b += static_cast<char>(hi << 4 | lo);
  }
  return b;
}

}  // namespace

AccountTokens::AccountTokens(std::string dataDir) : dir_(std::move(dataDir)) {}

std::string AccountTokens::path() const {
  return dir_ + "/games-accounts.json";
}

std::string AccountTokens::read() const {
  if (dir_.empty()) return memory_;
  int fd = open(path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 64 * 1024)
    text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

bool AccountTokens::write(const std::string& text) {
  if (dir_.empty()) {
    memory_ = text;
    return true;
  }
  std::string tmp = path() + ".tmp";
  // Made 0600 from the start: the token is never readable by others, not even for a moment.
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    eng::Log("games service: cannot write " + tmp);
    return false;
  }
  // The mode given to open counts only for a file it creates; a leftover .tmp would keep its old
  // one.
  fchmod(fd, 0600);
  // A short write counts as a failure, and the data is flushed before the rename gives it the real
  // name.
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  // Close stands first so that the descriptor is released even after a failed write.
  ok = close(fd) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path().c_str()) != 0) {
    eng::Log("games service: cannot write " + path());
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> AccountTokens::get(const std::string& server) const {
  std::string text = read();
  if (text.empty()) return std::nullopt;
  json j = eng::parseWholeJson(text);
  if (!j.is_object() || !j.contains(server) || !j[server].is_string()) {
    if (!j.is_object()) eng::Log("games service: " + path() + " is damaged; a new sign-in is needed");
    return std::nullopt;
  }
  auto token = fromHex(j[server].get<std::string>());
  if (!token || token->empty()) eng::Log("games service: the saved account for " + server + " is damaged");
  return token && !token->empty() ? token : std::nullopt;
}

bool AccountTokens::put(const std::string& server, const std::string& token) {
  json j = eng::parseWholeJson(read());
  // A missing or damaged file starts over as an empty object, so a new sign-in can still be saved.
  if (!j.is_object()) j = json::object();
  j[server] = toHex(token);
  return write(j.dump(2) + "\n");
}

void AccountTokens::erase(const std::string& server) {
  json j = eng::parseWholeJson(read());
  if (!j.is_object() || !j.contains(server)) return;
  j.erase(server);
  write(j.dump(2) + "\n");
}

}  // namespace qnet
