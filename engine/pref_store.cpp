#include "engine/pref_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace eng {

static bool readWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {
  std::string text;
  if (!readWhole(path_, text)) return;  // first start
  std::string why;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a JSON object";
  } else {
    for (auto& [k, v] : j.items()) {
      if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
        values_[k] = v.get<int>();
      else if (v.is_string())
        values_[k] = v.get<std::string>();
      else {
        why = "key \"" + k + "\" holds neither a whole number nor a text";
        break;
      }
    }
  }
  if (why.empty()) return;
  values_.clear();
  std::string aside = path_ + ".damaged";
  for (int n = 1; access(aside.c_str(), F_OK) == 0 && n < 1000; ++n)
    aside = path_ + ".damaged." + std::to_string(n);
  if (std::rename(path_.c_str(), aside.c_str()) == 0)
    Log("preferences: " + path_ + " is damaged (" + why + "); set aside as " + aside +
        ", starting with defaults");
  else
    Log("preferences: " + path_ + " is damaged (" + why + ") and could not be set aside: " + strerror(errno));
}

int PrefStore::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

void PrefStore::SetInt(const std::string& key, int v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(v)) return;
  values_[key] = v;
  write();
}

void PrefStore::SetString(const std::string& key, const std::string& v) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(v)) return;
  values_[key] = v;
  write();
}

void PrefStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) write();
}

void PrefStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  write();
}

nlohmann::json PrefStore::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& kv : values_) std::visit([&](auto& x) { j[kv.first] = x; }, kv.second);
  return j;
}

void PrefStore::write() {
  if (path_.empty()) return;
  // Text that is not UTF-8 is written with replacement characters rather than not at all.
  std::string text = toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  const char* p = text.data();
  size_t left = text.size();
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && durable_ && ::fdatasync(fd) != 0) ok = false;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
  if (!ok) {
    if (writeOk_) Log("preferences: could not write " + path_ + ": " + strerror(errno));
    ::unlink(tmp.c_str());
  }
  writeOk_ = ok;
}

}  // namespace eng
