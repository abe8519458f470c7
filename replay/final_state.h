#pragma once
// What a game came to, read from the mode's controller: the play (mode, level, score, rows, the well
// and a battle's mirror well) and the counters and preferences it left. A replay's end is checked
// against the play's digest.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/world.h"

class PlayCore;

namespace replay {

// The scene's mode controller, or null.
PlayCore* modeController(eng::World& w);
// A field of the controller by the game's name (null when it has none).
nlohmann::json controllerField(PlayCore& c, const char* name);
// The game has ended: its result panel stands.
bool gameOver(PlayCore& c);
// over, clear, win or lose, for a game that has ended.
std::string resultOf(PlayCore& c, const std::string& mode);

nlohmann::json playState(eng::World& w, const std::string& mode);
// The whole final state: the play, then "counters" and "prefs".
nlohmann::json finalState(eng::World& w, const std::string& mode);
std::string digest(const nlohmann::json& play);

}  // namespace replay
