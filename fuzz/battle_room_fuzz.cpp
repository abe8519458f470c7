// What the opponent sends over the room is a stranger's bytes: cards, pieces, attacks, bombs, results
// and replay requests, in any order, at any moment of the match. Each goes through the real receive
// path (the room's message event, RTMManager, the battle controller) on the real scene Multi; the
// mirror well and the own well must never be written outside, and nothing may crash or hang.
//
// Input: lines, each one step. A line starting with one of these letters is a step of the match;
// any other line is a room message, its bytes as they stand:
//   c  the menu's start button and the room connected    f  the next byte's sixtieths of a second
//   k  a key press and release (the next byte picks it)  r  the replay button
//   l  the opponent left the room                         d  the peers disconnected
//   p  the app paused and resumed                         h  the home button
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input.h"
#include "engine/scene_loader.h"
#include "engine/world.h"
#include "fuzz/fuzz_env.h"
#include "modes/battle/battle_manager.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/scripted_room.h"
#include "services/scripted_services.h"

namespace {

// Frames of a tenth of a second: a round's play in a sixth of the frames (a frame costs the same
// whatever its length).
constexpr double kFrameSeconds = 0.1;

void frames(eng::World& w, int n) {
  for (int i = 0; i < n; ++i) w.step();
}

eng::World& theWorld() {
  // One world for the run (making one reads every shared template).
  static std::unique_ptr<eng::World> w = [] {
    fuzzing::useOwnSettings();
    // An input that went home loads the scene again; its file is parsed once.
    eng::keepParsedSceneFiles();
    platform::WorldOptions o;
    o.recordEvents = true;  // the scripted services and room
    auto world = platform::makeGameWorld(o);
    // Nothing fetched: a card's picture address is the input's, and no request leaves the process.
    world->webTransport.reset();
    world->setDeltaTime(kFrameSeconds);
    return world;
  }();
  return *w;
}

// The scene's battle controller, if the scene is still the battle's: any frame may leave it (a home
// button's delayed trip, a pause that sends the game home), so it is looked up after every step.
BattleManager* battleIn(eng::World& w) {
  eng::GameObject* bo = w.sceneName() == "Multi" ? w.Find("BattleManager") : nullptr;
  return bo ? bo->GetComponent<BattleManager>() : nullptr;
}

// The battle at its menu, as the player finds it after a match: the scene loaded once (again only
// when an input went home), and otherwise sent back to the menu the way the pause panel's menu
// button does, which gives up the round, leaves the room and resets the opponent.
BattleManager* battleAtMenu(eng::World& w) {
  auto* room =
      dynamic_cast<ScriptedRoom*>(AdMobManager::Instance() ? AdMobManager::Instance()->rooms() : nullptr);
  BattleManager* bm = battleIn(w);
  if (bm) {
    bm->homeClick3();
    w.step();
    bm = battleIn(w);
  }
  if (!bm) {
    // A room of the input before is left as the scene is.
    if (room && room->inRoom) room->leaveRoom(ServiceCall{"leaveRoom"});
    if (!w.loadSceneNow("Multi")) __builtin_trap();
    w.step();
    bm = battleIn(w);
  }
  w.takeEvents();
  return bm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  eng::World& world = theWorld();
  eng::World* w = &world;
  eng::setWorld(w);
  w->prefs->SetInt("loadGame", 1);
  BattleManager* bm = battleAtMenu(*w);
  auto* games = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
  auto* room = dynamic_cast<ScriptedRoom*>(AdMobManager::Instance()->rooms());
  if (!bm || !games || !room) __builtin_trap();
  games->playerName = "Alice";
  games->answerSignIn(true);
  w->step();

  static const eng::Key kKeys[] = {eng::Key::Left, eng::Key::Right, eng::Key::Up,
                                   eng::Key::Down, eng::Key::Space, eng::Key::Escape};
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // At most 25 s of play an input: a round's worth, so that each input stays quick.
  int steps = 0;
  uint64_t first = w->frameCount();
  while (!in.empty() && steps++ < 400 && w->frameCount() - first < 250) {
    size_t end = in.find('\n');
    std::string_view line = in.substr(0, end);
    in = end == std::string_view::npos ? std::string_view() : in.substr(end + 1);
    char op = line.empty() ? 0 : line[0];
    unsigned arg = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 0;
    switch (op) {
      case 'c':
        bm->matchStart();
        w->step();
        room->answerConnected(true);
        frames(*w, 10);
        break;
      case 'f':
        // The byte counts sixtieths of a second, as it always has.
        frames(*w, static_cast<int>((arg + 5) / 6));
        break;
      case 'k':
        w->input.keyEvent(kKeys[arg % 6], true);
        w->step();
        w->input.keyEvent(kKeys[arg % 6], false);
        w->step();
        break;
      case 'r':
        bm->replayClick();
        w->step();
        break;
      case 'l':
        room->answerParticipantLeft("Bob");
        w->step();
        break;
      case 'd':
        room->answerPeersDisconnected();
        w->step();
        break;
      case 'p':
        bm->OnApplicationPause(true);
        w->step();
        if ((bm = battleIn(*w))) {
          bm->OnApplicationPause(false);
          w->step();
        }
        break;
      case 'h':
        bm->homeClick();
        w->step();
        break;
      default:
        room->answerMessage(std::string(line));
        w->step();
    }
    w->takeEvents();
    // Home leaves the scene; the rest of the input has nothing to talk to.
    if (!(bm = battleIn(*w))) break;
  }
  w->takeEvents();
  return 0;
}
