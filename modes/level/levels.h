#pragma once
// The one loader of level texts for the level and arcade modes: reads a packaged text resource,
// parses it, keeps the status line, the goal line and the cells, and tells the mode controller by
// "gameReset" that a level is ready.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/grid.h"
#include "engine/routine.h"
#include "state/singleton.h"

class Levels : public Singleton<Levels> {
 public:
  static const eng::TypeInfo& Type();

  bool isTest = false;
  std::optional<std::string> data;
  IntGrid cubes;
  nlohmann::json status;
  nlohmann::json mission;
  std::string dataURL;

  void Awake() override;
  bool wantsUpdate() const override { return false; }

  // The level mode's level `stage` (resource map/LEVEL/<stage>). False, with a log line, when it is
  // missing or cannot be parsed; then no "gameReset" is sent.
  bool LoadLevel(int stage);
  // The arcade's stage `stage`: the packaged map/Arcade/<stage>, or fetched when isTest is set (then
  // true once the request is under way; a stage asked for later replaces one still on its way).
  bool Load(int stage);
  bool LoadLocal(const std::string& path, int stage);

  // Parses one level text into status, mission and cubes. wholeCodes keeps each cell code whole
  // (the level mode); otherwise it is divided by 10. `name` is for the log lines. False, with a log
  // line naming `name` and the line, when the text is not a level text; what was read before the
  // fault stays (as the lines are read one after another).
  bool parseText(const std::string& name, const std::string& text, bool wholeCodes, bool logHeaders = false);
  // "gameReset" to "AcadeManager", then to "LevelManager", each only if it is in the scene.
  static void sendReset(bool toLevelManager = true);

  // Fetches the text at `filename` from the level server and parses it on the frame its answer comes
  // (levels_fetch.cpp); every failure logs the error line and sends nothing.
  eng::Routine GetData(std::string filename);

 private:
  void emptyCubes();
  eng::RoutineId fetch_;
};

// The status and goal values, read through their text form as the level texts give them: a JSON
// number or a string holding one. Empty when the key is missing or its value is not such a number.
std::optional<double> levelDecimal(const nlohmann::json& obj, const char* key);
std::optional<int> levelWhole(const nlohmann::json& obj, const char* key);
// The most pieces a board event (a rising row, an added cell, a speed-up) may wait for: beyond it an
// event never comes in play, and its countdown, one more than the count, stays far from overflowing.
constexpr int kMaxEventPieces = 1000000;
// A goal "type_count"; empty when it is not two whole numbers joined by "_".
std::optional<std::pair<int, int>> levelGoal(const nlohmann::json& obj, const char* key);
