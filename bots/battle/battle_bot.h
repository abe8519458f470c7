#pragma once
// The battle's bot opponent: the AI player at the controls of a real battle scene, doing what a
// player does between rounds too (start matching, ask for another round, go back to the menu when the
// opponent has gone). It only presses keys and buttons; the game under it is the game itself.
#include <cstdint>
#include <string>
#include <vector>

#include "bots/player.h"
#include "engine/world.h"

class BattleManager;

namespace bots {

// Strength 1 to 5: pace, how far it looks, how fast it reacts, a person's mistakes (1 and 2) and how
// it plans attacks (3 to 5).
Strength battleStrength(int level);

struct BattleBotOptions {
  int strength = 3;
  int rounds = 0;             // rounds to play before it is done; 0: on and on
  double replayDelay = 1.5;   // seconds on the result screen before it asks for another round
  double giveUpAfter = 30;    // seconds it waits on the result screen for the opponent's answer
  double lastReportWait = 1;  // seconds it waits after its last round for the opponent's last report
  uint64_t seed = 1;          // its mistakes' generator
};

// One finished round as this side saw it.
struct RoundRecord {
  bool won = false;
  int winCount = 0, loseCount = 0, pointCount = 0;
  // What this side played: frames of the round, pieces, and of them the misdrops and late reactions.
  long frames = 0;
  int pieces = 0, misdrops = 0, lateReactions = 0;
  // With the controller's keepWells on: the own well at every "PARK$" sent and the mirror after every
  // one applied, as texts.
  std::vector<std::string> sent, mirror;
};

class BattleBot {
 public:
  BattleBot(eng::World& w, BattleBotOptions o);
  // Call once before each frame of the world.
  void frame();
  bool done() const { return done_; }
  const std::vector<RoundRecord>& rounds() const { return rounds_; }
  // The rounds finished since the last call (a round's wells are whole once the next one starts or
  // the bot is done).
  std::vector<RoundRecord> takeFinished();

 private:
  BattleManager* manager() const;
  void playRound(BattleManager& b);
  void betweenRounds(BattleManager& b);
  void closeRecord(BattleManager& b);

  eng::World& w_;
  BattleBotOptions o_;
  Player player_;
  std::vector<RoundRecord> rounds_;
  size_t taken_ = 0;
  bool inRound_ = false;     // the controller's round is in play
  bool recordOpen_ = false;  // the last record waits for its wells
  bool asked_ = false;       // asked for another round on this result screen
  long endedAt_ = 0, frame_ = 0, menuSince_ = -1, startedAt_ = 0;
  bool done_ = false;
};

}  // namespace bots
