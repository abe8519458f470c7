// A level or arcade text may be damaged, or fetched from a hostile level server: the bytes go through
// the loader's parse in every reading (level, arcade, fetched), then into the real scene of the mode,
// where the controller resets on it and plays some frames with keys pressed. A text that parses but
// holds hostile values (codes, goals, speeds, counts) must never write outside the well, overflow or
// hang the frame.
//
// Input: one byte choosing the mode (even: Level2, odd: Arcade2), one byte choosing the keys, then
// the text.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input.h"
#include "engine/scene_loader.h"
#include "engine/world.h"
#include "fuzz/fuzz_env.h"
#include "modes/arcade/acade_manager.h"
#include "modes/arcade/arcade_stage.h"
#include "modes/level/level_manager.h"
#include "modes/level/level_rule.h"
#include "modes/level/levels.h"
#include "platform/game_world.h"
#include "state/vars.h"

namespace {

constexpr int kFrames = 64;

const std::string& textFile() {
  static const std::string path = fuzzing::scratchDir() + "/level.txt";
  return path;
}

// The readings of the loader and of both modes' rules, without a scene.
void parseEveryWay(const std::string& text) {
  for (int way = 0; way < 3; ++way) {
    Levels lv;
    lv.parseText("fuzz", text, way == 0, way == 2);
    LevelRule rule;
    ArcadeStage stage;
    std::string error;
    readLevelRule(lv.status, lv.mission, rule, error);
    readArcadeStage(lv.status, lv.mission, lv.cubes, stage, error);
  }
}

// One world for the run, in the scene of the last input's mode: making a world and loading a scene
// cost far more than the frames. Each input loads its text through the controller's own path (the
// level's load, the arcade's first stage), which resets the well and the round.
eng::World& worldIn(bool arcade) {
  static std::unique_ptr<eng::World> w;
  if (!w) {
    fuzzing::useOwnSettings();
    // A change of mode loads the other scene; its file is parsed once.
    eng::keepParsedSceneFiles();
    platform::WorldOptions o;
    w = platform::makeGameWorld(o);
    // Nothing fetched: no request leaves the process, whatever the settings file says.
    w->webTransport.reset();
  }
  eng::setWorld(w.get());
  // The mode's scene, loaded again when the input before was of the other mode or its play left the
  // scene (a level cleared or lost goes on to another screen).
  const char* scene = arcade ? "Arcade2" : "Level2";
  if (w->sceneName() != scene || !w->Find(arcade ? "AcadeManager" : "LevelManager")) {
    w->resourceFiles["map/Arcade/1"] = textFile();
    w->resourceFiles["map/LEVEL/1"] = textFile();
    Vars::selectLevel = 1;
    if (!w->loadSceneNow(scene)) __builtin_trap();
    w->step();
  }
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8192) return 0;
  const bool arcade = data[0] & 1;
  const uint8_t keys = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  parseEveryWay(text);

  std::ofstream(textFile(), std::ios::binary | std::ios::trunc) << text;
  eng::World& w = worldIn(arcade);
  if (arcade) {
    AcadeManager* am = w.Find("AcadeManager")->GetComponent<AcadeManager>();
    am->isFirstStage = true;
    am->stageNum = 1;
    am->loadLevel(1);
  } else {
    w.Find("LevelManager")->GetComponent<LevelManager>()->loadLevel(1);
  }
  // Frames of a tenth of a second: the same play in a sixth of the frames (each frame costs the
  // same whatever its length). Each bit of the key byte holds one key for a stretch of two frames:
  // moves, rotation, the drop and hold; the piece falls and locks, rows rise and cells are added as
  // the text asked.
  static const eng::Key kKeys[] = {eng::Key::Left,  eng::Key::Right, eng::Key::Up,    eng::Key::Down,
                                   eng::Key::Space, eng::Key::Hold,  eng::Key::Space, eng::Key::Down};
  w.setDeltaTime(0.1);
  for (int f = 0; f < kFrames; ++f) {
    int bit = (f / 2) % 8;
    bool held = (keys >> bit) & 1;
    if (f % 2 == 0) w.input.keyEvent(kKeys[bit], held);
    if (f % 2 == 1) w.input.keyEvent(kKeys[bit], false);
    w.step();
  }
  w.takeEvents();
  return 0;
}
