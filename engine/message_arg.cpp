/*
 * Names and converts message arguments, using the variant's index directly as the ArgKind, so the
 * variant, the enum and the name table must keep one order.
 */
#include "engine/message_arg.h"

#include <cmath>

namespace eng {

const char* argKindName(ArgKind k) {
  static const char* names[] = {"none", "int", "float", "string", "bool", "object"};
  return names[static_cast<int>(k)];
}

ArgKind argKindOf(const MsgArg& a) {
  return static_cast<ArgKind>(a.index());
}

bool convertArg(const MsgArg& in, ArgKind want, MsgArg& out) {
  ArgKind have = argKindOf(in);
  if (have == want) {
    out = in;
    return true;
  }
  if (want == ArgKind::Float && have == ArgKind::Int) {
    out = static_cast<float>(std::get<int>(in));
    return true;
  }
  if (want == ArgKind::Int && have == ArgKind::Float) {
    float f = std::get<float>(in);
    // Casting a float beyond int's range is undefined, so NaN, infinities and magnitudes above 2e9
    // are refused; the rest truncate toward zero, -2.9 to -2.
    if (!std::isfinite(f) || std::fabs(f) > 2e9f) return false;
    out = static_cast<int>(f);
    return true;
  }
  return false;
}

}  // namespace eng
