#include "bots/level_view.h"
#include "bots/player.h"
#include "engine/log.h"
#include "engine/world.h"
#include "modes/level/levels.h"
#include "platform/game_world.h"
#include "state/vars.h"
#include "tools/levelcheck/runs.h"

namespace levelcheck {

namespace {

// At most half an hour of play a level.
constexpr int kMaxFrames = 60 * 60 * 30;

}  // namespace

Run playInGame(int level, uint64_t seed, const bots::Strength& strength) {
  Run run;
  // The game's own lines would drown the table; warnings still show.
  eng::setVerboseLog(false);
  platform::WorldOptions o;
  o.seed = seed;
  std::unique_ptr<eng::World> w = platform::makeFreshGameWorld(o);
  Levels::resetForNewWorld();
  // As stage select leaves it for the level scene.
  Vars::selectLevel = level;
  if (!w->loadSceneNow("Level2")) {
    run.why = "no scene Level2";
    return run;
  }
  w->step();
  eng::GameObject* obj = w->Find("LevelManager");
  LevelManager* lm = obj ? obj->GetComponent<LevelManager>() : nullptr;
  if (!lm || !lm->levelReady) {
    run.why = "the level did not start";
    return run;
  }
  bots::LevelView view(*lm);
  bots::Player bot(strength);
  while (run.frames < kMaxFrames && run.pieces < kMaxPieces) {
    bool ready = view.ready();
    bot.frame(view, w->input);
    w->step();
    ++run.frames;
    if (ready && lm->isPark) {
      ++run.pieces;
      for (int r = run.height; r < 19; ++r)
        for (int c = 0; c < 11; ++c)
          if (lm->gridAt(r, c) > 0) run.height = r + 1;
    }
    if (lm->gameEnd && view.cleared()) {
      run.won = true;
      break;
    }
    if (lm->gameEnd) {
      // The continue offer (or the final screen): the run ends at the first game over.
      run.why = "topped out";
      break;
    }
  }
  if (!run.won && run.why.empty()) run.why = "out of time";
  w.reset();
  eng::setWorld(nullptr);
  return run;
}

}  // namespace levelcheck
