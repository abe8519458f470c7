/*
 * Writes the cloud record from Vars and the preference store, reduces a record to the short line a
 * player sees, and converts text between UTF-8 and UTF-16LE bytes. Both summaries go through
 * summaryOf, so a saved game and the device read alike. Nothing here changes Vars or the store.
 */
#include "services/saved_game_record.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

#include "engine/world.h"
#include "state/vars.h"

namespace {

// The dot stands only between two parts: without stars, level "7" gives "LEVEL 7" alone, and two
// empty parts give an empty text.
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
  // The digits stay text and are never converted, so a ten-digit value beyond the range of int
  // cannot overflow.
  if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) return "";
  return v;
}

}  // namespace

std::string savedRecordSummary(const std::string& recordText) {
  // With exceptions off, malformed text gives a discarded value, which is no object and so ends in
  // the empty summary.
  nlohmann::json j = nlohmann::json::parse(recordText, nullptr, false);
  if (!j.is_object()) return "";
  return summaryOf(shownValue(j, "goldCount"), shownValue(j, "level"));
}

std::string deviceSummary() {
  return summaryOf(std::to_string(Vars::starCount), std::to_string(Vars::level));
}

std::string saveRecordText() {
  eng::PrefStore& p = eng::prefs();
  // Numbers are stored as texts too, the only kind of value shownValue accepts. The star count
  // goes under "goldCount", the key savedRecordSummary looks up.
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
    // The replace handler turns invalid UTF-8 in a stored text into U+FFFD, where the default one
    // would throw.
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

}  // namespace

// ICU's decoders both ways; every ill-formed sequence becomes U+FFFD.
std::vector<uint8_t> toUtf16Le(const std::string& s) {
  std::vector<uint8_t> out;
  out.reserve(s.size() * 2);
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  const auto n = static_cast<int32_t>(std::min<size_t>(s.size(), INT32_MAX));
  for (int32_t i = 0; i < n;) {
    UChar32 cp;
    U8_NEXT_OR_FFFD(b, i, n, cp);
    if (U_IS_SUPPLEMENTARY(cp)) {
      // Lead before trail, each low byte first: U+1F600 becomes D83D DE00, stored as 3D D8 00 DE.
      putUnit(out, U16_LEAD(cp));
      putUnit(out, U16_TRAIL(cp));
    } else {
      putUnit(out, static_cast<uint32_t>(cp));
    }
  }
  return out;
}

std::string fromUtf16Le(const std::vector<uint8_t>& bytes) {
  // Even bytes are low halves and odd bytes high ones: 05 26 gives 0x2605. A last lone byte keeps
  // a high half of 0.
  std::vector<char16_t> units((bytes.size() + 1) / 2, 0);
  for (size_t i = 0; i < bytes.size(); ++i)
    units[i / 2] = static_cast<char16_t>(units[i / 2] | bytes[i] << (8 * (i % 2)));
  std::string out;
  out.reserve(units.size());
  const auto n = static_cast<int32_t>(std::min<size_t>(units.size(), INT32_MAX));
  for (int32_t i = 0; i < n;) {
    UChar32 cp;
    U16_NEXT_OR_FFFD(units.data(), i, n, cp);
    uint8_t buf[U8_MAX_LENGTH];
    int32_t len = 0;
    // This macro checks no bounds, so buf has room for the longest sequence and len restarts at 0
    // for each character.
    U8_APPEND_UNSAFE(buf, len, cp);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(len));
  }
  return out;
}
