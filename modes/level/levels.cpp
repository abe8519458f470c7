/*
 * Reads stage texts into a status object, a goal object and a grid of cell codes, then tells the
 * live mode controllers to reset. Both load calls empty the grid first; a packaged text goes
 * through LoadLocal and parseText, and the reset is sent only when the whole text was accepted.
 * Load can instead start a coroutine that fetches the stage. The levelDecimal, levelWhole and
 * levelGoal helpers read single values from the parsed objects, giving nullopt for a missing value
 * and a malformed one alike.
 */
#include "modes/level/levels.h"

#include <charconv>
#include <cmath>

#include "core/play_core.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "modes/level/fast_string_reader.h"
#include "modes/level/level_manager.h"
#include "modes/level/level_server.h"

const eng::TypeInfo& Levels::Type() {
  using L = Levels;
  static const eng::TypeInfo t =
      eng::TypeBuilder<L>("Levels")
          .field("isTest", &L::isTest)
          .readOnly("data", [](const L& l) { return l.data ? nlohmann::json(*l.data) : nlohmann::json(); })
          .field("cubes", &L::cubes)
          .readOnly("status", [](const L& l) { return l.status; })
          .readOnly("mission", [](const L& l) { return l.mission; })
          .field("dataURL", &L::dataURL);
  return t;
}
QUARROW_COMPONENT(Levels)

namespace {

constexpr int kRows = 19, kCols = 11;

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A whole number with an optional sign and blanks around it, as the row lines write them.
std::optional<long long> wholeText(const std::string& raw) {
  std::string s = trim(raw);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  return wholeNumber<long long>(s);
}

std::optional<double> decimalText(const std::string& raw) {
  std::string s = trim(raw);
  // from_chars takes a minus but no plus, so a leading plus is removed first.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  // The end pointer must reach the end of the text: "0.5" passes, while "0.5s" and, in the fixed
  // format, "1e3" stop early and are refused.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

const nlohmann::json* valueOf(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A cell code of the level mode: 0, or look 1..9 times 10 plus 0..2 chains.
bool levelCode(long long v) {
  // For example 52 is look 5 with 2 chains, while 53 and 7 are refused.
  return v == 0 || (v >= 10 && v <= 99 && v % 10 <= 2);
}

// Thrown and caught within parseText; the line counts from 0 here and is logged counting from 1.
struct TextFault {
  int line;
  std::string what;
};

}  // namespace

std::optional<double> levelDecimal(const nlohmann::json& obj, const char* key) {
  const nlohmann::json* v = valueOf(obj, key);
  if (!v) return std::nullopt;
  if (v->is_number()) {
    double d = v->get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (v->is_string()) return decimalText(v->get<std::string>());
  return std::nullopt;
}

std::optional<int> levelWhole(const nlohmann::json& obj, const char* key) {
  const nlohmann::json* v = valueOf(obj, key);
  if (!v) return std::nullopt;
  std::optional<long long> n;
  // A JSON 5 or a string "5" is accepted, but 5.0 is a floating-point value in JSON and gives
  // nullopt.
  if (v->is_number_integer())
    n = v->get<long long>();
  else if (v->is_string())
    n = wholeText(v->get<std::string>());
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<std::pair<int, int>> levelGoal(const nlohmann::json& obj, const char* key) {
  const nlohmann::json* v = valueOf(obj, key);
  if (!v || !v->is_string()) return std::nullopt;
  const std::string& s = v->get_ref<const std::string&>();
  // The goal is split at its first underscore, so "3_20" gives type 3 and count 20.
  size_t cut = s.find('_');
  if (cut == std::string::npos) return std::nullopt;
  auto type = wholeText(s.substr(0, cut)), count = wholeText(s.substr(cut + 1));
  if (!type || !count || *type < INT32_MIN || *type > INT32_MAX || *count < INT32_MIN || *count > INT32_MAX)
    return std::nullopt;
  return std::pair<int, int>{static_cast<int>(*type), static_cast<int>(*count)};
}

void Levels::Awake() {
  eng::world().DontDestroyOnLoad(gameObject);
  // Fetched stages only where the settings file asks for them.
  isTest = levelServerConfig().fetchStages;
}

void Levels::emptyCubes() {
  cubes.assign(kRows, std::vector<int>(kCols, 0));
}

// Reads the packaged text whatever isTest says; only Load can fetch.
bool Levels::LoadLevel(int stage) {
  emptyCubes();
  return LoadLocal("LEVEL/", stage);
}

// When fetching, true means only that the request was started: the grid is empty at that point and
// the stage arrives later.
bool Levels::Load(int stage) {
  emptyCubes();
  if (!isTest) return LoadLocal("Arcade/", stage);
  dataURL = levelServerConfig().dataURL();
  // An earlier fetch is stopped so that its late answer cannot replace the stage asked for now.
  if (fetch_) StopCoroutine(fetch_);
  fetch_ = StartCoroutine(GetData(dataURL + std::to_string(stage) + ".txt"));
  return true;
}

bool Levels::LoadLocal(const std::string& path, int stage) {
  std::string name = "map/" + path + std::to_string(stage);
  data = eng::world().LoadText(name);
  if (!data) {
    eng::Warn("Levels: no level text " + name);
    return false;
  }
  // The folder name chooses the cell format: "LEVEL/" texts keep their codes whole, "Arcade/"
  // texts have them divided by ten. After a false return the fields may hold lines read before the
  // bad one, so callers must go by the result.
  if (!parseText(name, *data, path.find("LEVEL") != std::string::npos)) return false;
  sendReset();
  return true;
}

bool Levels::parseText(const std::string& name, const std::string& text, bool wholeCodes, bool logHeaders) {
  if (cubes.size() != kRows) emptyCubes();
  FastStringReader reader{std::optional<std::string>(text)};
  int k = 0;
  try {
    for (;;) {
      std::optional<std::string> line = reader.ReadLine();
      // A line of at most two characters ends the text just as the end of input does, so blank
      // lines after the rows do no harm.
      if (!line || line->size() <= 2) break;
      if (k <= 1) {
        // With exceptions switched off, bad JSON comes back as a discarded value and can be
        // reported with its line like the other faults.
        nlohmann::json j = nlohmann::json::parse(*line, nullptr, false);
        if (j.is_discarded() || !j.is_object())
          throw TextFault{
              k, k == 0 ? "the status line is not a JSON object" : "the goal line is not a JSON object"};
        if (logHeaders) eng::Log(*line);
        (k == 0 ? status : mission) = std::move(j);
      } else {
        // Rows are written from the highest index down: the first row line has k = 2 and fills row
        // 18, the nineteenth has k = 20 and fills row 0, and one more would give -1.
        int row = 20 - k;
        if (row < 0) throw TextFault{k, "more than 19 rows"};
        std::vector<std::string> fields;
        size_t start = 0;
        // Each comma closes one field, so "10,20,30," gives three cells but "10,20,30" only two.
        for (size_t cut; (cut = line->find(',', start)) != std::string::npos; start = cut + 1)
          fields.push_back(line->substr(start, cut - start));
        // Whatever follows the last comma is not a cell.
        if (static_cast<int>(fields.size()) > kCols) throw TextFault{k, "more than 11 cells"};
        // The row is collected here first, so a bad cell leaves its grid row untouched.
        std::vector<int> codes;
        for (size_t j = 0; j < fields.size(); ++j) {
          std::optional<long long> v = wholeText(fields[j]);
          if (!v) throw TextFault{k, "cell " + std::to_string(j) + " \"" + fields[j] + "\" is not a number"};
          // A cell written 52 stays 52 with whole codes, keeping its chains; otherwise it becomes
          // 5, and the result must lie in 0 to 9.
          long long code = wholeCodes ? *v : *v / 10;
          if (wholeCodes ? !levelCode(code) : (code < 0 || code > 9))
            throw TextFault{k,
                            "cell " + std::to_string(j) + " " + std::to_string(*v) + " is not a cell code"};
          codes.push_back(static_cast<int>(code));
        }
        // A line with fewer than 11 cells leaves the remaining columns as they were, which is 0
        // after emptyCubes.
        for (size_t j = 0; j < codes.size(); ++j) cubes[static_cast<size_t>(row)][j] = codes[j];
      }
      // Counted only once the line is accepted, so a fault carries the index of the line that
      // caused it.
      ++k;
    }
  } catch (const TextFault& f) {
    reader.Close();
    eng::Warn("Levels: " + name + " line " + std::to_string(f.line + 1) + ": " + f.what);
    return false;
  }
  reader.Close();
  return true;
}

namespace {

// The first controller of that type on an active object that is not on its way out (nor any
// object above it), as the scene holds one of each.
template <class T>
T* liveController() {
  for (T* c : eng::world().FindObjectsOfType<T>()) {
    bool leaving = false;
    // The parents are checked too, because destroying an object takes its children with it; a
    // controller under a leaving parent must not receive the reset.
    for (const eng::GameObject* o = c->gameObject; o && !leaving; o = o->parent())
      leaving = o->destroyPending();
    if (!leaving) return c;
  }
  return nullptr;
}

// A null controller is ignored, so sendReset works in a scene that holds only one of the two
// modes.
void tellReset(PlayCore* controller) {
  // Through its object, as any message: the event log shows the reset.
  if (controller)
    controller->gameObject->SendMessage(PlayCore::Msg::gameReset, {}, eng::SendOptions::DontRequireReceiver);
}

}  // namespace

// Call this only after the new stage is in place, since the controllers set up their boards in
// answer to it. With toLevelManager false, only the arcade controller is told.
void Levels::sendReset(bool toLevelManager) {
  tellReset(liveController<AcadeManager>());
  if (toLevelManager) tellReset(liveController<LevelManager>());
}
