/*
 * Sorts battle texts by plain substring search and returns payloads as views into the caller's
 * text.
 */
#include "server/rooms/battle_text.h"

#include <iterator>

namespace qsrv {

BattleKind battleKindOf(std::string_view text) {
  static constexpr std::string_view words[] = {"USER", "PARK", "END", "REPLAY", "ATTACK", "BOOM"};
  // List order decides, not position: "BOOM PARK" is PARK. The index becomes the enum value, so
  // both orders must match.
  for (size_t i = 0; i < std::size(words); ++i)
    if (text.find(words[i]) != std::string_view::npos) return static_cast<BattleKind>(i);
  return BattleKind::None;
}

std::string_view battlePayload(std::string_view text) {
  size_t dollar = text.find('$');
  if (dollar == std::string_view::npos) return {};
  std::string_view p = text.substr(dollar + 1);
  return p.substr(0, p.find('$'));
}

}  // namespace qsrv
