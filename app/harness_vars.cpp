// The harness's view of the shared state (vars, var) and of the preference store (prefs, pref).
#include "app/harness.h"
#include "app/harness_args.h"
#include "engine/field_codec.h"
#include "engine/world.h"
#include "state/vars.h"
#include "state/vars_fields.h"

namespace harness {
namespace {

using json = nlohmann::json;
using Args = std::vector<std::string>;

std::string cmdVars(Context& c, const Args& a) {
  if (!a.empty()) return "vars takes no argument";
  c.answer(varsToJson());
  return "";
}

// Answers with an empty string once the field is set; anything else is the error text.
std::string cmdVar(Context&, const Args& a) {
  if (a.size() < 2) return "var NAME VALUE";
  // The false turns exceptions off: malformed JSON comes back as a discarded value, which the next
  // check refuses, and nothing is thrown.
  json v = json::parse(rest(a, 1), nullptr, false);
  if (v.is_discarded()) return "var: VALUE must be JSON";
  for (auto& f : varFields())
    if (a[0] == f.name) {
      // An empty string from set means success; other text is the reason, passed on with the
      // field's name in front.
      std::string err = f.set(v);
      return err.empty() ? "" : "var " + a[0] + ": " + err;
    }
  return "no field " + a[0] + " in Vars";
}

std::string cmdPrefs(Context& c, const Args& a) {
  if (a.size() == 1 && a[0] == "clear") {
    c.world.prefs->DeleteAll();
    return "";
  }
  if (!a.empty()) return "prefs or prefs clear";
  c.answer(c.world.prefs->toJson());
  return "";
}

std::string cmdPref(Context& c, const Args& a) {
  if (a.size() < 2) return "pref KEY VALUE";
  json v = json::parse(rest(a, 1), nullptr, false);
  // A discarded parse is neither an integer nor a string, so malformed JSON ends in the same
  // refusal as true, null or 1.5.
  if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
    c.world.prefs->SetInt(a[0], v.get<int>());
  else if (v.is_string())
    c.world.prefs->SetString(a[0], v.get<std::string>());
  else
    return "pref: VALUE must be a whole number or a JSON string";
  return "";
}

// Initialising this constant is what registers the four commands; nothing needs to read it.
const bool registered = [] {
  registerCommand("vars", cmdVars);
  registerCommand("var", cmdVar);
  registerCommand("prefs", cmdPrefs);
  registerCommand("pref", cmdPref);
  return true;
}();

}  // namespace
}  // namespace harness
