#include "bots/battle/battle_bot.h"

#include <algorithm>

#include "bots/core_view.h"
#include "engine/ui/touch_area.h"
#include "modes/battle/battle_manager.h"

namespace bots {

namespace {
// By strength, 1 to 5. The paces are the plan's; the pace measured in play is lower (each lock takes
// its time too) and is what docs/bots.md and the README give.
constexpr Strength kStrengths[] = {
    // a beginner: the falling piece only, slow, a misdrop in eight, often late
    {.depth = 1,
     .beam = 1,
     .piecesPerSecond = 0.4,
     .reactionFrames = 30,
     .framesPerInput = 8,
     .misdropRate = 0.12,
     .lateRate = 0.2,
     .lateFrames = 75},
    // a casual player: fewer mistakes, a little faster
    {.depth = 1,
     .beam = 1,
     .piecesPerSecond = 0.65,
     .reactionFrames = 20,
     .framesPerInput = 4,
     .misdropRate = 0.05,
     .lateRate = 0.08,
     .lateFrames = 40},
    // looks at the next piece; takes clears as they come
    {.depth = 2, .beam = 4, .piecesPerSecond = 0.8, .reactionFrames = 12, .framesPerInput = 3},
    // builds for triples (two bombs each) while its stack is low
    {.depth = 2,
     .beam = 8,
     .piecesPerSecond = 1.1,
     .reactionFrames = 6,
     .framesPerInput = 2,
     .attackRows = 3,
     .attackHeight = 9},
    // as fast as the keys allow; builds for quadruples (three bombs) while it can
    {.depth = 2,
     .beam = 10,
     .piecesPerSecond = 0,
     .reactionFrames = 1,
     .framesPerInput = 1,
     .attackRows = 4,
     .attackHeight = 10},
};
}  // namespace

Strength battleStrength(int level) {
  return kStrengths[std::clamp(level, 1, 5) - 1];
}

namespace {
// Taps a button as a finger would: its touch area pressed and released.
bool tap(eng::World& w, const char* path) {
  eng::GameObject* o = w.findPath(path);
  auto* a = o ? o->GetComponent<eng::TouchArea>() : nullptr;
  if (!a || !a->isEnabled || !o->activeInHierarchy()) return false;
  a->press();
  a->release(true);
  return true;
}
bool shownAt0(eng::World& w, const char* path) {
  eng::GameObject* o = w.findPath(path);
  return o && o->localPosition.x == 0;
}
}  // namespace

BattleBot::BattleBot(eng::World& w, BattleBotOptions o)
    : w_(w), o_(o), player_(battleStrength(o.strength), {}, o.seed) {}

BattleManager* BattleBot::manager() const {
  eng::GameObject* o = w_.Find("BattleManager");
  return o ? o->GetComponent<BattleManager>() : nullptr;
}

std::vector<RoundRecord> BattleBot::takeFinished() {
  // The last record is held back while its round runs or its wells are pending: with three
  // records, the last still open and `taken_` at 1, only index 1 is returned.
  size_t whole = rounds_.size() - (recordOpen_ || inRound_ ? 1 : 0);
  std::vector<RoundRecord> out(rounds_.begin() + static_cast<std::ptrdiff_t>(taken_),
                               rounds_.begin() + static_cast<std::ptrdiff_t>(std::max(whole, taken_)));
  taken_ = std::max(whole, taken_);
  return out;
}

void BattleBot::closeRecord(BattleManager& b) {
  if (!recordOpen_) return;
  RoundRecord& r = rounds_.back();
  // Started again: the last round's wells were put aside; otherwise they are still the current ones.
  bool again = b.isStart && !b.gameEnd;
  r.sent = again ? b.lastSentWells : b.sentWells;
  r.mirror = again ? b.lastMirrorWells : b.mirrorWells;
  recordOpen_ = false;
}

void BattleBot::frame() {
  ++frame_;
  BattleManager* b = manager();
  if (!b || done_) return;
  bool playing = b->isStart && !b->gameEnd;
  if (playing && !inRound_) {
    closeRecord(*b);
    inRound_ = true;
    rounds_.push_back({});
    RoundRecord& r = rounds_.back();
    r.winCount = b->winCount;
    // Counted from here; the round's end keeps the differences.
    r.pieces = player_.pieces();
    r.misdrops = player_.misdrops();
    r.lateReactions = player_.lateReactions();
    startedAt_ = frame_;
  }
  if (!playing && inRound_) {
    inRound_ = false;
    player_.releaseAll(w_.input);
    RoundRecord& r = rounds_.back();
    r.won = b->winCount > r.winCount;
    r.winCount = b->winCount;
    r.loseCount = b->loseCount;
    r.pointCount = b->pointCount;
    r.frames = frame_ - startedAt_;
    r.pieces = player_.pieces() - r.pieces;
    r.misdrops = player_.misdrops() - r.misdrops;
    r.lateReactions = player_.lateReactions() - r.lateReactions;
    recordOpen_ = true;
    asked_ = false;
    endedAt_ = frame_;
    if (o_.rounds > 0 && static_cast<int>(rounds_.size()) >= o_.rounds) {
      // The opponent's last report may still be on its way: give it a moment.
      menuSince_ = frame_;
    }
  }
  if (playing)
    playRound(*b);
  else
    betweenRounds(*b);
}

void BattleBot::playRound(BattleManager& b) {
  if (b.pause) return;
  CoreView<BattleManager> view(b, Rules::Classic);
  player_.frame(view, w_.input);
}

void BattleBot::betweenRounds(BattleManager& b) {
  const long second = 60;
  if (o_.rounds > 0 && static_cast<int>(rounds_.size()) >= o_.rounds && !inRound_) {
    if (frame_ - menuSince_ > static_cast<long>(o_.lastReportWait * second)) {
      closeRecord(b);
      done_ = true;
    }
    return;
  }
  if (!b.isStart) {
    // The battle menu: start matching; the lobby: wait for the opponent.
    if (shownAt0(w_, "UI Root/menuPanel")) {
      if (menuSince_ < 0) menuSince_ = frame_;
      if (frame_ - menuSince_ > second / 2 && tap(w_, "UI Root/menuPanel/matchBtn")) menuSince_ = -1;
    }
    return;
  }
  // The result screen: ask for another round, or go back to the menu once the opponent has gone.
  long waited = frame_ - endedAt_;
  bool replayOpen = false;
  if (eng::GameObject* r = w_.findPath("UI Root/pausePanel/replayBtn"))
    if (auto* a = r->GetComponent<eng::TouchArea>()) replayOpen = a->isEnabled;
  // A rematch both sides have asked for starts in a moment: never given up then.
  bool agreed = b.isRequestReplay && b.isReceiveReplay;
  if (!replayOpen || (!agreed && waited > static_cast<long>(o_.giveUpAfter * second))) {
    if (waited > second) {
      closeRecord(b);
      tap(w_, "UI Root/pausePanel/homeBtn");
    }
    return;
  }
  if (!asked_ && waited > static_cast<long>(o_.replayDelay * second))
    asked_ = tap(w_, "UI Root/pausePanel/replayBtn");
}

}  // namespace bots
