#pragma once
// Who lost a battle round, for the rating, from what the two seats of a room tell each other: a game
// that tops out says so ("END$" with "lose"), and a player can always concede, so that is believed; a
// claimed win alone is not. A seat that goes while a round is on has lost it, as its opponent's game
// takes it. A new round is on once both have asked for a replay.
#include <optional>
#include <string_view>

namespace qsrv {

class RoundJudge {
 public:
  // The seat (0 or 1) that has lost, when this text from `seat` ends the round.
  std::optional<int> heard(int seat, std::string_view text);
  // The seat that has lost, when `seat` leaving (or its connection dying) ends the round.
  std::optional<int> gone(int seat);

 private:
  bool on_ = true;
  bool replay_[2] = {false, false};
};

}  // namespace qsrv
