#include "server/rooms/round_judge.h"

#include "server/rooms/battle_text.h"

namespace qsrv {

std::optional<int> RoundJudge::heard(int seat, std::string_view text) {
  BattleKind kind = battleKindOf(text);
  if (kind == BattleKind::REPLAY && !on_) {
    replay_[seat] = true;
    if (replay_[0] && replay_[1]) {
      on_ = true;
      replay_[0] = replay_[1] = false;
    }
    return std::nullopt;
  }
  // The game reads "win" before "lose": a payload with both is a claimed win.
  std::string_view payload = battlePayload(text);
  if (kind != BattleKind::END || !on_ || payload.find("win") != std::string_view::npos ||
      payload.find("lose") == std::string_view::npos)
    return std::nullopt;
  on_ = false;
  return seat;
}

std::optional<int> RoundJudge::gone(int seat) {
  if (!on_) return std::nullopt;
  on_ = false;
  return seat;
}

}  // namespace qsrv
