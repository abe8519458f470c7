#include "services/saved_game_record.h"

#include <nlohmann/json.hpp>

#include "engine/world.h"
#include "state/vars.h"

namespace {

std::string summaryOf(const std::string& stars, const std::string& level) {
  std::string out;
  if (!stars.empty()) out += "\u2605 " + stars;
  if (!level.empty()) out += std::string(out.empty() ? "" : "  \u00B7  ") + "LEVEL " + level;
  return out;
}

// A record's value as shown: its decimal text, or empty when it is missing or no small number.
std::string shownValue(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return "";
  const std::string& v = it->get_ref<const std::string&>();
  if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) return "";
  return v;
}

}  // namespace

std::string savedRecordSummary(const std::string& recordText) {
  nlohmann::json j = nlohmann::json::parse(recordText, nullptr, false);
  if (!j.is_object()) return "";
  return summaryOf(shownValue(j, "goldCount"), shownValue(j, "level"));
}

std::string deviceSummary() {
  return summaryOf(std::to_string(Vars::starCount), std::to_string(Vars::level));
}

std::string saveRecordText() {
  eng::PrefStore& p = eng::prefs();
  const std::pair<const char*, std::string> pairs[] = {
      {"bgm", std::to_string(Vars::bgm)},
      {"snd", std::to_string(Vars::snd)},
      {"hand", std::to_string(Vars::hand)},
      {"level", std::to_string(Vars::level)},
      {"clearLevel", p.GetString("clearLevel")},
      {"winCount", std::to_string(p.GetInt("winCount"))},
      {"loseCount", std::to_string(p.GetInt("loseCount"))},
      {"pointCount", std::to_string(p.GetInt("pointCount"))},
      {"levelCount", std::to_string(Vars::levelCount)},
      {"goldCount", std::to_string(Vars::starCount)},
      {"bestScore", std::to_string(p.GetInt("bestScore"))},
  };
  // Written by hand to keep the key order; each value is escaped as a JSON text, so a stored text
  // with a quote in it cannot break the record.
  std::string out = "{";
  bool first = true;
  for (auto& [key, value] : pairs) {
    if (!first) out += ",";
    first = false;
    out += "\"";
    out += key;
    out += "\":";
    out += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  out += "}";
  return out;
}

namespace {

void putUnit(std::vector<uint8_t>& out, uint32_t u) {
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>((u >> 8) & 0xFF));
}

void putUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::vector<uint8_t> toUtf16Le(const std::string& s) {
  std::vector<uint8_t> out;
  out.reserve(s.size() * 2);
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<uint8_t>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
    } else {
      cp = len == 1 ? b : b & (0x7F >> len);
      bool ok = true;
      for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<uint8_t>(s[i + k]);
        if ((c & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (c & 0x3F);
      }
      if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
        ++i;
      } else {
        i += len;
      }
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      putUnit(out, 0xD800 | (cp >> 10));
      putUnit(out, 0xDC00 | (cp & 0x3FF));
    } else {
      putUnit(out, cp);
    }
  }
  return out;
}

std::string fromUtf16Le(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> units((bytes.size() + 1) / 2, 0);
  for (size_t i = 0; i < bytes.size(); ++i) units[i / 2] |= static_cast<uint32_t>(bytes[i]) << (8 * (i % 2));
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      putUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      putUtf8(out, 0xFFFD);
    } else {
      putUtf8(out, u);
    }
  }
  return out;
}
