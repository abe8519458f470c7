/*
 * Ties the name "remove", which Start's delayed Invoke uses, to the method that destroys the
 * effect's object.
 */
#include "effects/t_effect.h"

#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& T_Effect::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<T_Effect>("T_Effect").message(Msg::remove, &T_Effect::remove);
  return t;
}
QUARROW_COMPONENT(T_Effect)

void T_Effect::remove() {
  eng::Destroy(gameObject);
}
