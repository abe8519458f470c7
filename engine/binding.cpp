/*
 * Sends the bound message to its target, asking for a receiver.
 */
#include "engine/binding.h"

#include "engine/game_object.h"

namespace eng {

void Binding::fire() const {
  if (GameObject* t = target.get()) t->SendMessage(message, arg, SendOptions::RequireReceiver);
}

}  // namespace eng
