/*
 * Builds the table of actions and the desktop keys that press them, layer by layer: built-in
 * defaults, then a settings object, then the player's own keys read from the preference store.
 * Both upper layers go through keyActionsFrom, so they follow the same checks, and a rejected
 * entry leaves that action with the keys of the layer below. keepPlayerKeys goes the other way and
 * stores only the differences from the base. The last two functions compare key names and turn a
 * key list into legend text.
 */
#include "engine/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace eng {

namespace {

constexpr const char* kPlayerKeys = "keys";

}  // namespace

std::vector<KeyAction> defaultKeyActions() {
  return {
      {"left", Key::Left, {"Left"}},
      {"right", Key::Right, {"Right"}},
      {"down", Key::Down, {"Down"}},
      {"turn", Key::Space, {"Space"}},
      {"up", Key::Up, {"Up"}},
      {"hold", Key::Hold, {"C", "Left Shift", "Right Shift"}},
      {"back", Key::Escape, {"Escape", "AC Back"}},
      {"fullscreen", Key::Count, {"F11"}},
  };
}

std::vector<KeyAction> keyActionsFrom(const nlohmann::json& settings) {
  return keyActionsFrom(settings, defaultKeyActions());
}

std::vector<KeyAction> keyActionsFrom(const nlohmann::json& settings, std::vector<KeyAction> actions) {
  if (!settings.is_object() || !settings.contains("keys")) return actions;
  const nlohmann::json& keys = settings["keys"];
  if (!keys.is_object()) {
    Warn("settings: keys must be an object of actions; the default keys stay");
    return actions;
  }
  // An entry can change an action already in the list but never add one: an unknown name is logged
  // and skipped.
  for (auto& [name, v] : keys.items()) {
    // Named again for the lambda: clang before 16 cannot capture a structured binding (the fuzz build).
    const std::string& action = name;
    auto a =
        std::find_if(actions.begin(), actions.end(), [&](const KeyAction& k) { return k.name == action; });
    if (a == actions.end()) {
      Warn("settings: keys." + name +
           " is not an action (left, right, down, turn, up, hold, back, fullscreen)");
      continue;
    }
    std::vector<std::string> list;
    bool ok = v.is_string() || (v.is_array() && !v.empty() && v.size() <= 8);
    if (v.is_string()) list.push_back(v.get<std::string>());
    if (v.is_array())
      for (const nlohmann::json& e : v) {
        if (!e.is_string())
          ok = false;
        else
          list.push_back(e.get<std::string>());
      }
    // Lengths are counted in bytes, 1 to 32. One bad name rejects the whole list, so an action
    // never ends up with half of its entry.
    for (const std::string& k : list) ok = ok && !k.empty() && k.size() <= 32;
    if (!ok) {
      Warn("settings: keys." + name + " must be a key name or a list of up to 8; its default keys stay");
      continue;
    }
    // The list replaces the old one rather than adding to it: "hold": "J" leaves J alone and drops
    // C and both Shifts.
    a->keys = std::move(list);
  }
  return actions;
}

std::vector<KeyAction> withPlayerKeys(const PrefStore& prefs, std::vector<KeyAction> base) {
  const std::string kept = prefs.GetString(kPlayerKeys);
  if (kept.empty()) return base;
  // Parsing without exceptions gives a discarded value for broken text, which is not an object and
  // so falls into the same warning.
  nlohmann::json keys = nlohmann::json::parse(kept, nullptr, false);
  if (!keys.is_object()) {
    Warn("preferences: the player's keys are not an object of actions; the settings file's keys stay");
    return base;
  }
  return keyActionsFrom(nlohmann::json{{"keys", keys}}, std::move(base));
}

void keepPlayerKeys(PrefStore& prefs, const std::vector<KeyAction>& now, const std::vector<KeyAction>& base) {
  nlohmann::json keys = nlohmann::json::object();
  for (const KeyAction& a : now) {
    auto b = std::find_if(base.begin(), base.end(), [&](const KeyAction& k) { return k.name == a.name; });
    // Lists compare in order and by exact case, so the same keys in another order count as a
    // change and are stored.
    if (b == base.end() || b->keys != a.keys) keys[a.name] = a.keys;
  }
  // With no differences the preference is removed, so later changes to the base keys reach the
  // player.
  if (keys.empty())
    prefs.DeleteKey(kPlayerKeys);
  else
    prefs.SetString(kPlayerKeys, keys.dump());
}

bool sameKeyName(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string keyLabel(const std::vector<std::string>& keys) {
  static const std::pair<const char*, const char*> shown[] = {
      {"Left", "\u2190"},     {"Right", "\u2192"},     {"Up", "\u2191"},         {"Down", "\u2193"},
      {"Escape", "Esc"},      {"Left Shift", "Shift"}, {"Right Shift", "Shift"}, {"Left Ctrl", "Ctrl"},
      {"Right Ctrl", "Ctrl"}, {"Return", "Enter"},     {"AC Back", ""},
  };
  std::vector<std::string> parts;
  for (const std::string& k : keys) {
    std::string s = k;
    // The match is against k, not s, so a replaced name is not replaced again.
    for (auto& [from, to] : shown)
      if (sameKeyName(k, from)) s = to;
    // A single letter reads as the key's cap.
    if (s.size() == 1) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    // "AC Back" maps to an empty text and is left out; repeats are dropped. C, Left Shift, Right
    // Shift becomes "C / Shift".
    if (!s.empty() && std::find(parts.begin(), parts.end(), s) == parts.end()) parts.push_back(s);
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " / ") + p;
  return out;
}

}  // namespace eng
