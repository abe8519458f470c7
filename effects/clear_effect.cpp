/*
 * Registers remove under the name that Start passes to Invoke, so the delayed call can reach it
 * and destroy the object.
 */
#include "effects/clear_effect.h"

#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& ClearEffect::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<ClearEffect>("ClearEffect").message(Msg::remove, &ClearEffect::remove);
  return t;
}
QUARROW_COMPONENT(ClearEffect)

void ClearEffect::remove() {
  eng::Destroy(gameObject);
}
