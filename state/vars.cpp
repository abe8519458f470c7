/*
 * Fills the shared state from the preference store, writes stage progress back, and converts
 * between text, binary digits and country numbers. loadVars and saveLevel share the "clearLevel"
 * format, one number and a comma per stage, so a change to either must suit the other. Both take
 * the record's length from maxStage, which must therefore be set before they run. resetToStart
 * touches only memory and leaves the stored preferences as they are.
 */
#include "state/vars.h"
#include "engine/number_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/log.h"
#include "engine/world.h"
#include "state/counter.h"

namespace {

// A whole decimal number with optional sign and surrounding blanks; false for anything else.
bool parseInt(const std::string& s, long long& out) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  if (b == e) return false;
  std::string_view t = std::string_view(s).substr(b, e - b);
  // The plus is dropped so that "+5" reads as 5, but it stays in "+-5", which would otherwise turn
  // into -5.
  if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.remove_prefix(1);
  const std::optional<int32_t> v = wholeNumber<int32_t>(t);
  if (!v) return false;
  out = *v;
  return true;
}

}  // namespace

// The settings bgm, snd and hand are not read here and keep their current values.
void Vars::loadVars() {
  eng::PrefStore& p = eng::prefs();
  playTime = readCounter("playTime");
  level = readCounter("level");
  levelCount = readCounter("levelCount");

  levelArr.assign(static_cast<size_t>(std::max(0, maxStage)), 0);
  // A record read anew decides the highest cleared stage by itself.
  curLevel = 0;
  std::string text = p.GetString("clearLevel");
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  size_t n = pieces.size();
  // Every number is followed by a comma, so the last piece is never a stage: "1,0,1," splits into
  // four pieces, three are read and curLevel becomes 3. Empty text gives one piece and leaves all
  // stages at 0.
  for (size_t i = 0; i < static_cast<size_t>(maxStage) && i + 1 < n; ++i) {
    long long v = 0;
    if (!parseInt(pieces[i], v)) {
      // One bad piece must not cost the rest of the record (or the stars read after it).
      eng::Warn("clearLevel: piece " + std::to_string(i) + " \"" + pieces[i].substr(0, 20) +
                "\" is not a number; read as 0");
      v = 0;
    }
    levelArr[i] = static_cast<int>(v);
    if (v > 0) curLevel = static_cast<int>(i) + 1;
  }

  eng::World& w = eng::world();
  if (w.app.isPhone && w.app.localeCountry) {
    std::string c = w.app.localeCountry();
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // The whole lower-cased locale is kept if it contains kr or jp; others become "en". Off the
    // phone, countryCode is left alone.
    countryCode = (c.find("kr") != std::string::npos || c.find("jp") != std::string::npos) ? c : "en";
  }

  starCount = readCounter("star");
}

void Vars::saveLevel(int lv) {
  // Test mode (every level open) saves nothing, and exists only with the developer keys on.
  if (isTest && eng::world().devKeys) return;
  if (lv < 1 || lv > maxStage) {
    eng::Log("saveLevel: no stage " + std::to_string(lv));
    return;
  }
  // Before loadVars has run the array holds one element, so it must grow before stage lv is
  // written at index lv - 1.
  if (levelArr.size() < static_cast<size_t>(maxStage)) levelArr.resize(static_cast<size_t>(maxStage), 0);
  // Clearing an earlier stage again must not lower the highest one.
  if (curLevel < lv) curLevel = lv;
  levelArr[static_cast<size_t>(lv - 1)] = 1;
  std::string text;
  text.reserve(levelArr.size() * 2);
  for (int v : levelArr) {
    text += std::to_string(v);
    text += ',';
  }
  eng::prefs().SetString("clearLevel", text);
}

std::string Vars::StringToBinary(const std::string& data) {
  std::string out;
  out.reserve(data.size() * 8);
  // Highest bit first, as BinaryToString expects: "A" (65) becomes 01000001.
  for (unsigned char ch : data)
    for (int bit = 7; bit >= 0; --bit) out += ((ch >> bit) & 1) ? '1' : '0';
  return out;
}

std::string Vars::BinaryToString(const std::string& data) {
  if (data.size() % 8 != 0)
    eng::Log("BinaryToString: length " + std::to_string(data.size()) + " is not whole bytes");
  std::string out;
  for (size_t i = 0; i + 8 <= data.size(); i += 8) {
    int v = 0;
    bool ok = true;
    for (size_t k = i; k < i + 8; ++k) {
      if (data[k] != '0' && data[k] != '1') ok = false;
      v = v * 2 + (data[k] == '1');
    }
    // One stray character empties the whole result, while an incomplete group at the end is merely
    // left out.
    if (!ok) {
      eng::Log("BinaryToString: not binary digits");
      return "";
    }
    out += v < 128 ? static_cast<char>(v) : '?';  // ASCII only
  }
  return out;
}

std::string Vars::loasIntToCountryCode(const std::string& num) {
  long long v = 0;
  if (!parseInt(num, v) || v < 0) {
    eng::Warn("loasIntToCountryCode: \"" + num.substr(0, 20) + "\" is not a country number");
    return "";
  }
  std::string bin;
  for (unsigned long long x = static_cast<unsigned long long>(v); x; x >>= 1)
    bin.insert(bin.begin(), (x & 1) ? '1' : '0');
  if (bin.empty()) bin = "0";
  // Leading zeros are lost in the number: 27506 gives 15 digits, and one added zero makes the 16
  // that read as "kr".
  if (bin.size() % 2) bin.insert(bin.begin(), '0');
  return BinaryToString(bin);
}

// These values repeat the initialisers in the header, so the two must change together.
void Vars::resetToStart() {
  soundSource = nullptr;
  bgm = snd = playTime = 0;
  screenWid = 0;
  resize = false;
  hand = 0;
  levelArr = {0};
  curLevel = selectLevel = 0;
  maxStage = 1400;
  starCount = 0;
  iapCost = {"$ 2.9", "$ 4.9", "$ 9.9"};
  isIAP = false;
  level = 0;
  maxLevel = 120;
  levelCount = 0;
  isTest = isCrash = false;
  countryCode.clear();
}
