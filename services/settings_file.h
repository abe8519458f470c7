#pragma once
// The settings file ($XDG_CONFIG_HOME/quarrow/config.json): read once per user of it, bounded, and
// never trusted: a missing file is an empty document, a damaged or oversized one is logged and empty.
#include <nlohmann/json.hpp>
#include <string>

// The document, or null when there is none to use. `what` names the defaults that then apply.
nlohmann::json readSettingsFile(const std::string& path, const std::string& what);
