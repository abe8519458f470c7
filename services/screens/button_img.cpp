/*
 * Swaps a button's sprite and size between its released and held looks. Both messages go through
 * setLook, which finds the target itself when it runs before Start.
 */
#include "services/screens/button_img.h"

#include "engine/type_builder.h"

const eng::TypeInfo& ButtonImg::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<ButtonImg>("ButtonImg")
                                     .field("target", &ButtonImg::target)
                                     .message(Msg::ON, &ButtonImg::ON)
                                     .message(Msg::OFF, &ButtonImg::OFF);
  return t;
}
QUARROW_COMPONENT(ButtonImg)

void ButtonImg::Start() {
  if (!target) target = GetComponent<eng::UISprite>();
}

void ButtonImg::setLook(char last, float scale) {
  if (!target) target = GetComponent<eng::UISprite>();
  // back() needs a non-empty name. Only the last character changes: "btn_ok1" becomes "btn_ok2".
  if (eng::UISprite* s = target.get(); s && !s->spriteName.empty()) {
    s->spriteName.back() = last;
  }
  gameObject->localScale = {scale, scale, 1};
}

void ButtonImg::ON() {
  setLook('2', 1.1f);
}
void ButtonImg::OFF() {
  setLook('1', 1.f);
}
