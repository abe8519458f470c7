#include "platform/key_bindings.h"

#include <algorithm>

#include "engine/log.h"
#include "services/service_config.h"
#include "services/settings_file.h"

namespace platform {

std::vector<KeyAction> defaultKeyActions() {
  using eng::Key;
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
  std::vector<KeyAction> actions = defaultKeyActions();
  if (!settings.is_object() || !settings.contains("keys")) return actions;
  const nlohmann::json& keys = settings["keys"];
  if (!keys.is_object()) {
    eng::Warn("settings: keys must be an object of actions; the default keys stay");
    return actions;
  }
  for (auto& [name, v] : keys.items()) {
    // Named again for the lambda: clang before 16 cannot capture a structured binding (the fuzz build).
    const std::string& action = name;
    auto a =
        std::find_if(actions.begin(), actions.end(), [&](const KeyAction& k) { return k.name == action; });
    if (a == actions.end()) {
      eng::Warn("settings: keys." + name +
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
    for (const std::string& k : list) ok = ok && !k.empty() && k.size() <= 32;
    if (!ok) {
      eng::Warn("settings: keys." + name + " must be a key name or a list of up to 8; its default keys stay");
      continue;
    }
    a->keys = std::move(list);
  }
  return actions;
}

std::vector<KeyAction> loadKeyActions() {
  return keyActionsFrom(readSettingsFile(defaultServiceConfigPath(), "key"));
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
    for (auto& [from, to] : shown)
      if (k == from) s = to;
    if (!s.empty() && std::find(parts.begin(), parts.end(), s) == parts.end()) parts.push_back(s);
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " / ") + p;
  return out;
}

}  // namespace platform
