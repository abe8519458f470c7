#pragma once
// A touch area's notice bound to a message: which object, which message, with what argument.
#include <string>

#include "engine/life.h"
#include "engine/message_arg.h"

namespace eng {

struct Binding {
  Ref<GameObject> target;
  std::string message;
  MsgArg arg;
  // Delivers the message; a target that is gone is skipped.
  void fire() const;
};

}  // namespace eng
