#pragma once
// Games played by the AI player through the machine's input alone (keys, and taps on the buttons at
// their place on the screen), recorded by the replay recorder; a battle's opponent is the scripted
// room saying what a real one would, at frames drawn from the game's seed. Then the replay played
// back in a world of its own. Shared by the determinism test and its long run.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "bots/core_view.h"
#include "bots/level_view.h"
#include "bots/player.h"
#include "engine/ui/touch_area.h"
#include "modes/battle/battle_manager.h"
#include "modes/battle/match_message.h"
#include "modes/level/level_manager.h"
#include "modes/level/levels.h"
#include "replay/final_state.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "services/room_tap.h"
#include "services/scripted_room.h"
#include "services/scripted_services.h"
#include "tests/support/fresh_world.h"

namespace replaytest {

using json = nlohmann::json;

// The touch area a button's binding sends `message` from, active and on screen.
inline eng::TouchArea* buttonFor(eng::World& w, const std::string& message) {
  for (eng::TouchArea* a : w.FindObjectsOfType<eng::TouchArea>())
    for (auto* list : {&a->onClick, &a->onRelease, &a->onPress})
      for (auto& b : *list)
        if (b.message == message && a->isEnabled) return a;
  return nullptr;
}

// A finger on the button where it shows: down now, up `hold` frames later (the caller steps).
struct Tap {
  eng::Vec2 at;
  int upIn = -1;
};

inline std::optional<eng::Vec2> screenPointOf(eng::World& w, eng::TouchArea* a) {
  eng::Vec3 ui = a->gameObject->worldPosition() + a->center;
  float upp = eng::uiUnitsPerPixel(w);
  eng::Vec2 px{static_cast<float>(w.screenWidth) / 2 + ui.x / upp,
               static_cast<float>(w.screenHeight) / 2 + ui.y / upp};
  if (eng::touchAreaAt(w, eng::screenToUI(w, px)) != a) return std::nullopt;
  return px;
}

struct Recorded {
  std::optional<replay::Replay> replay;
  json state;  // the world's final state as the recorder wrote the replay
};

inline const char* sceneOf(int mode) {
  static const char* scenes[] = {"Main2", "Level2", "Arcade2", "Multi"};
  return scenes[mode & 3];
}

// One game of the mode (0 classic, 1 level, 2 arcade, 3 battle), at most maxFrames of play, then left
// for the title if it has not ended.
inline Recorded playRecorded(int mode, uint64_t seed, int maxFrames) {
  Recorded out;
  platform::WorldOptions o;
  o.seed = seed;
  o.recordEvents = true;
  auto w = support::freshWorld(o);
  Levels::resetForNewWorld();
  w->app.localeCountry = [] { return std::string("US"); };
  w->prefs->SetInt("loadGame", 1);
  std::mt19937_64 rnd(seed * 7919 + 13);
  // Some players keep the ghost on and the pad on the other hand.
  w->prefs->SetInt("ghost", static_cast<int>(rnd() % 2));
  w->prefs->SetInt("hand", static_cast<int>(rnd() % 2));
  replay::RecorderOptions ro;
  ro.writeFiles = false;
  ro.written = [&](const replay::Replay& r) {
    if (out.replay) return;
    out.replay = r;
    out.state = replay::finalState(*w, r.mode);
  };
  // Gone before its world.
  auto rec = std::make_unique<replay::Recorder>(*w, "", ro);

  // From the title, as a player comes to a mode.
  w->loadSceneNow("Title");
  for (int i = 0; i < 20; ++i) w->step();
  auto* games = dynamic_cast<ScriptedGames*>(AdMobManager::Instance()->games());
  if (mode == 3 && games) games->answerSignIn(true, "Alice");
  if (mode == 1) Vars::selectLevel = 1 + static_cast<int>(seed % 1400);
  w->LoadScene(sceneOf(mode));
  w->step();
  w->step();
  PlayCore* c = replay::modeController(*w);
  if (!c) {
    rec.reset();
    return out;
  }
  std::unique_ptr<bots::ControllerView> view;
  if (mode == 1)
    view = std::make_unique<bots::LevelView>(*dynamic_cast<LevelManager*>(c));
  else
    view = std::make_unique<bots::CoreView<PlayCore>>(*c, mode == 0   ? bots::Rules::Classic
                                                          : mode == 2 ? bots::Rules::Arcade
                                                                      : bots::Rules::Classic);
  bots::Strength s;
  s.depth = 1 + static_cast<int>(rnd() % 2);
  s.framesPerInput = 1 + static_cast<int>(rnd() % 3);
  bots::Player bot(s);
  ScriptedRoom* room = dynamic_cast<ScriptedRoom*>(untappedRoom(AdMobManager::Instance()->rooms()));
  Tap tap;
  int card = -1, nextMessage = 60 + static_cast<int>(rnd() % 120);
  bool tapped = false, started = false;
  // Some players press QUICK MATCH again while the room connects.
  const bool twice = std::mt19937_64(seed)() % 2 == 1;
  int pressAgainAt = -1, connectAt = -1;
  for (int f = 0; f < maxFrames && !out.replay; ++f) {
    if (tap.upIn == 0) w->input.touchEvent(7, eng::TouchPhase::Ended, tap.at);
    if (tap.upIn >= 0) --tap.upIn;
    if (mode == 3 && room) {
      // The menu's button, the room, the opponent's card, then what the opponent does.
      if (!tapped && tap.upIn < 0) {
        if (eng::TouchArea* a = buttonFor(*w, "matchStart"))
          if (auto px = screenPointOf(*w, a)) {
            w->input.touchEvent(7, eng::TouchPhase::Began, *px);
            tap = {*px, 2};
            tapped = true;
            pressAgainAt = twice ? f + 12 : -1;
          }
      } else if (f == pressAgainAt) {
        // The impatient player's second press, where the button was, while the room connects.
        w->input.touchEvent(7, eng::TouchPhase::Began, tap.at);
        tap.upIn = 2;
      }
      if (room->matching && !room->inRoom && connectAt < 0) connectAt = f + (twice ? 30 : 0);
      if (room->matching && !room->inRoom && connectAt >= 0 && f >= connectAt) {
        room->answerConnected(true);
        card = f + 60;
        connectAt = -1;
      }
      if (f == card) room->answerMessage("USER$Bob^NULL^30^jp^5^2^17");
      if (c->isStart && !started) {
        // The opponent's first words come a while into the round.
        started = true;
        nextMessage = f + 60 + static_cast<int>(rnd() % 240);
      }
      if (c->isStart && !c->gameEnd && f >= nextMessage) {
        std::vector<match::Square> sq;
        for (int k = 0; k < 4; ++k)
          sq.push_back(
              {static_cast<int>(rnd() % 6), static_cast<int>(rnd() % 11), 1 + static_cast<int>(rnd() % 7)});
        int kind = static_cast<int>(rnd() % 12);
        room->answerMessage(kind < 8    ? match::parkText(sq)
                            : kind < 11 ? match::boomText(1 + static_cast<int>(rnd() % 2))
                                        : match::endText(false));
        nextMessage = f + 40 + static_cast<int>(rnd() % 200);
      }
    }
    // An offer to continue is declined with the back key; now and then a pause, and back.
    if (c->isContinued && !c->clearing && f % 20 == 0) {
      w->input.keyEvent(eng::Key::Escape, true);
      w->input.keyEvent(eng::Key::Escape, false);
    } else if (view->ready() && rnd() % 1500 == 0) {
      w->input.keyEvent(eng::Key::Escape, true);
      w->input.keyEvent(eng::Key::Escape, false);
    } else if (c->pause && !c->gameEnd && !c->isContinued && rnd() % 40 == 0) {
      w->input.keyEvent(eng::Key::Escape, true);
      w->input.keyEvent(eng::Key::Escape, false);
    }
    bot.frame(*view, w->input);
    w->step();
    if ((f & 255) == 0) w->takeEvents();
  }
  if (!out.replay) {
    // Not ended in time: the player goes back to the title.
    bot.releaseAll(w->input);
    w->LoadScene("Title");
    w->step();
  }
  rec.reset();
  w.reset();
  eng::setWorld(nullptr);
  return out;
}

inline json playBack(const replay::Replay& r, std::string* why = nullptr) {
  setServiceBackendsFactory(replay::playbackServices(r));
  platform::WorldOptions o;
  auto w = support::freshWorld(o);
  Levels::resetForNewWorld();
  json result;
  {
    replay::Playback p(*w, r);
    if (!p.ok()) {
      if (why) *why = p.why();
    } else {
      while (!p.done()) p.step();
      result = p.result();
    }
  }
  w.reset();
  eng::setWorld(nullptr);
  setServiceBackendsFactory(nullptr);
  return result;
}

}  // namespace replaytest
