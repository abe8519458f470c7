#pragma once
// The argument of a message by name: none, a number, a text, a flag or a scene object.
#include <string>
#include <variant>

#include "engine/life.h"

namespace eng {

class GameObject;

using MsgArg = std::variant<std::monostate, int, float, std::string, bool, Ref<GameObject>>;

enum class ArgKind { None, Int, Float, String, Bool, Object };

const char* argKindName(ArgKind k);
ArgKind argKindOf(const MsgArg& a);

// Converts an argument to the kind a handler takes (numbers convert between int and float).
// Returns false when they do not fit.
bool convertArg(const MsgArg& in, ArgKind want, MsgArg& out);

}  // namespace eng
