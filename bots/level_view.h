#pragma once
// The bot's view of the level mode: the core's view, with the level's two goals read from its
// goals panel, and no input while the goal preview is up (a player reads the goals first).
#include "bots/core_view.h"
#include "modes/level/level_manager.h"
#include "modes/level/mission_manager.h"

namespace bots {

class LevelView : public CoreView<PlayCore> {
 public:
  explicit LevelView(const LevelManager& lm) : CoreView<PlayCore>(lm, Rules::Level), lm_(lm) {}

  bool ready() const override { return lm_.levelReady && !lm_.isShowPreview && CoreView<PlayCore>::ready(); }
  Goals goals() const override {
    Goals g;
    const missionManager* m = lm_.mManager.get();
    if (!m) return g;
    g.active = true;
    g.slot[0] = {m->missionNum_1, m->missionCount_1, m->missionClear_1};
    g.slot[1] = {m->missionNum_2, m->missionCount_2, m->missionClear_2};
    return g;
  }
  // Both goals done: the level is cleared.
  bool cleared() const { return goals().done(); }

 private:
  const LevelManager& lm_;
};

}  // namespace bots
