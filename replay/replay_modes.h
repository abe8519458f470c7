#pragma once
// The four modes as replays name them: the scene each is played in and the range of its level.
#include <string>
#include <string_view>

namespace replay {

struct ModeInfo {
  const char* name;
  const char* scene;
  const char* label;  // as the list shows it
  int minLevel, maxLevel;
};

const ModeInfo* modeByName(std::string_view name);
const ModeInfo* modeByScene(std::string_view scene);
// How a game ended: over (topped out), clear (a level done), win and lose (a battle round), left
// (quit, the app sent away or the scene left before the end).
bool isResult(std::string_view r);

// The build's rules version: a replay recorded under another is not played. Raise it with every
// change that makes the same input play differently.
constexpr int kRulesVersion = 1;

}  // namespace replay
