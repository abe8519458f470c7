#pragma once
// Which desktop keys press each of the game's keys. Defaults below; the settings file's "keys" object
// replaces the keys of an action, by the desktop's key names, e.g.
//   {"keys": {"hold": ["C", "Left Shift", "Right Shift"], "turn": "Space", "left": ["Left", "J"]}}
// Actions: left, right, down, turn, up (turns too; lifts with the developer keys), hold, back,
// fullscreen. A wrong entry is logged and that action keeps its default keys.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input.h"

namespace platform {

struct KeyAction {
  std::string name;               // as the settings file names it
  eng::Key key;                   // the game's key; Count for the window's own full-screen toggle
  std::vector<std::string> keys;  // the desktop's key names ("Left", "C", "Left Shift", "F11")
};

std::vector<KeyAction> defaultKeyActions();
std::vector<KeyAction> keyActionsFrom(const nlohmann::json& settings);
// The settings file's actions ($XDG_CONFIG_HOME/quarrow/config.json).
std::vector<KeyAction> loadKeyActions();

// The keys as a player reads them in a legend: arrows as arrows, both Shifts as one ("C / Shift").
std::string keyLabel(const std::vector<std::string>& keys);

}  // namespace platform
