#include "server/rooms/bomb_gate.h"

#include <charconv>

#include "server/rooms/battle_text.h"

namespace qsrv {
namespace {

// The payload's count (between the first and the second "$"), or -1 when it is no whole number.
int countOf(std::string_view text) {
  if (text.find('$') == std::string_view::npos) return -1;
  std::string_view p = battlePayload(text);
  if (!p.empty() && p.front() == '+') p.remove_prefix(1);
  int n = -1;
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
  return ec == std::errc() && end == p.data() + p.size() ? n : -1;
}

}  // namespace

bool BombGate::pass(std::string_view data) {
  switch (battleKindOf(data)) {
    case BattleKind::PARK:
      bombAllowed_ = true;
      return true;
    case BattleKind::BOOM: {
      // Four rows at once, less one, is the most a lock makes.
      int n = countOf(data);
      if (!bombAllowed_ || n < 1 || n > 3) return false;
      bombAllowed_ = false;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace qsrv
