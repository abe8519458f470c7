#include "services/saved_game_load.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/json_text.h"
#include "engine/number_text.h"
#include "engine/world.h"
#include "state/vars.h"

using json = nlohmann::json;

namespace {

// A record is a few hundred characters; "clearLevel" of 1,400 stages a few thousand.
constexpr size_t kMaxRecord = 256 * 1024;

struct Reader {
  const json& doc;
  SavedRecordLoad& out;

  // The key's text, or none (and the load stops there).
  std::optional<std::string> text(const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return stop(key, "missing");
    if (!it->is_string()) return stop(key, "not a text");
    return it->get<std::string>();
  }
  std::optional<int> number(const char* key) {
    auto t = text(key);
    if (!t) return std::nullopt;
    auto v = wholeNumber<int>(*t);
    if (!v) {
      stop(key, "\"" + t->substr(0, 24) + "\" is not a whole number");
      return std::nullopt;
    }
    return v;
  }
  std::nullopt_t stop(const char* key, const std::string& why) {
    out.stoppedAt = key;
    out.why = why;
    return std::nullopt;
  }
};

// The level-progress text: every piece before the last comma a whole number. Checked whole before
// anything of it is stored, so a bad text never reaches the preference store.
bool levelPieces(const std::string& text, std::vector<int>& values) {
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) return true;  // the last piece is skipped
    auto v = wholeNumber<int>(text.substr(start, comma - start));
    if (!v) return false;
    values.push_back(*v);
    start = comma + 1;
  }
}

}  // namespace

SavedRecordLoad applySavedRecord(const std::string& text) {
  SavedRecordLoad out;
  if (text.size() > kMaxRecord) {
    out.why = "the record is larger than " + std::to_string(kMaxRecord) + " bytes";
    return out;
  }
  json doc = eng::parseWholeJson(text);
  if (doc.is_discarded() || !doc.is_object()) {
    out.why = "the record is not a JSON object";
    return out;
  }
  eng::PrefStore& p = eng::prefs();
  Reader r{doc, out};

  struct IntoVars {
    const char* key;
    int* var;
  };
  for (IntoVars k : {IntoVars{"bgm", &Vars::bgm}, IntoVars{"snd", &Vars::snd}, IntoVars{"hand", &Vars::hand},
                     IntoVars{"level", &Vars::level}}) {
    auto v = r.number(k.key);
    if (!v) return out;
    *k.var = *v;
    p.SetInt(k.key, *v);
  }
  auto wins = r.number("winCount");
  if (!wins) return out;
  p.SetInt("winCount", *wins);

  auto levels = r.text("clearLevel");
  if (!levels) return out;
  std::vector<int> values;
  if (!levelPieces(*levels, values)) {
    r.stop("clearLevel", "a stage entry is not a whole number");
    return out;
  }
  p.SetString("clearLevel", *levels);
  if (Vars::levelArr.size() < static_cast<size_t>(Vars::maxStage))
    Vars::levelArr.resize(static_cast<size_t>(Vars::maxStage), 0);
  for (size_t i = 0; i < values.size() && i < static_cast<size_t>(Vars::maxStage); ++i) {
    Vars::levelArr[i] = values[i];
    if (values[i] > 0) Vars::curLevel = static_cast<int>(i) + 1;
  }

  for (const char* key : {"loseCount", "pointCount"}) {
    auto v = r.number(key);
    if (!v) return out;
    p.SetInt(key, *v);
  }
  auto levelCount = r.number("levelCount");
  if (!levelCount) return out;
  Vars::levelCount = *levelCount;
  p.SetInt("levelCount", *levelCount);
  auto best = r.number("bestScore");
  if (!best) return out;
  p.SetInt("bestScore", *best);

  // Older records have no star count; theirs stays as it is.
  if (doc.contains("goldCount")) {
    auto stars = r.number("goldCount");
    if (!stars) return out;
    Vars::starCount = *stars;
    p.SetInt("star", *stars);
  }
  out.complete = true;
  return out;
}
