#pragma once
// Which desktop keys press each of the game's keys. Defaults below; a settings object's "keys" replaces
// the keys of an action, by the desktop's key names, e.g.
//   {"keys": {"hold": ["C", "Left Shift", "Right Shift"], "turn": "Space", "left": ["Left", "J"]}}
// Actions: left, right, down, turn, up (turns too; lifts with the developer keys), hold, back,
// fullscreen. A wrong entry is logged and that action keeps the keys it had.
// The keys the player binds in the settings are kept in the preference "keys", in the same form, and
// go over the settings file's.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/pref_store.h"

namespace eng {

std::vector<KeyAction> defaultKeyActions();
// `base` with the "keys" object of `settings` over it.
std::vector<KeyAction> keyActionsFrom(const nlohmann::json& settings, std::vector<KeyAction> base);
std::vector<KeyAction> keyActionsFrom(const nlohmann::json& settings);

// The player's own keys (the preference "keys") over `base`; what the input's key map binds.
std::vector<KeyAction> withPlayerKeys(const PrefStore& prefs, std::vector<KeyAction> base);
// Keeps `now` as the player's keys: the actions whose keys differ from `base`, none when all agree.
void keepPlayerKeys(PrefStore& prefs, const std::vector<KeyAction>& now, const std::vector<KeyAction>& base);

// The keys as a player reads them in a legend: arrows as arrows, both Shifts as one ("C / Shift").
std::string keyLabel(const std::vector<std::string>& keys);
// Desktop key names compare as the desktop does, in any case ("j" is "J").
bool sameKeyName(const std::string& a, const std::string& b);

}  // namespace eng
