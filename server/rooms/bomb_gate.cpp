#include "server/rooms/bomb_gate.h"

#include <charconv>

namespace qsrv {
namespace {

// The kind words in the order a game tests them.
enum class Kind { USER, PARK, END, REPLAY, ATTACK, BOOM, None };

// ASCII words are found the same in the raw bytes as in the text the game decodes from them.
Kind kindOf(std::string_view text) {
  static constexpr std::string_view words[] = {"USER", "PARK", "END", "REPLAY", "ATTACK", "BOOM"};
  for (size_t i = 0; i < std::size(words); ++i)
    if (text.find(words[i]) != std::string_view::npos) return static_cast<Kind>(i);
  return Kind::None;
}

// The payload's count (between the first and the second "$"), or -1 when it is no whole number.
int countOf(std::string_view text) {
  size_t dollar = text.find('$');
  if (dollar == std::string_view::npos) return -1;
  std::string_view p = text.substr(dollar + 1);
  p = p.substr(0, p.find('$'));
  if (!p.empty() && p.front() == '+') p.remove_prefix(1);
  int n = -1;
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
  return ec == std::errc() && end == p.data() + p.size() ? n : -1;
}

}  // namespace

bool BombGate::pass(std::string_view data) {
  switch (kindOf(data)) {
    case Kind::PARK:
      bombAllowed_ = true;
      return true;
    case Kind::BOOM: {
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
