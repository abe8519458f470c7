#pragma once
// The window's key map: the settings file's keys, then the player's own from the settings panel.
#include <vector>

#include "engine/key_bindings.h"

namespace platform {

using eng::defaultKeyActions;
using eng::KeyAction;
using eng::keyActionsFrom;
using eng::keyLabel;

// The settings file's actions ($XDG_CONFIG_HOME/quarrow/config.json).
std::vector<KeyAction> loadKeyActions();

}  // namespace platform
