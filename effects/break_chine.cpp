/*
 * Steps through chain frames with a message that schedules itself. Start calls motion directly, so
 * frame 1 shows at once; the fourth call, about 0.6 s later, destroys the object.
 */
#include "effects/break_chine.h"

#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& breakChine::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<breakChine>("breakChine")
                                     .field("img", &breakChine::img)
                                     .field("num", &breakChine::num)
                                     .message(Msg::motion, &breakChine::motion);
  return t;
}
QUARROW_COMPONENT(breakChine)

void breakChine::motion() {
  if (!img) img = GetComponent<eng::UISprite>();
  if (img) img->spriteName = "chain01_0" + std::to_string(num);
  // was holds the frame just set, while num already names the next.
  int was = num++;
  if (was >= 4)
    eng::Destroy(gameObject);
  else
    Invoke(Msg::motion, 0.2);
}
