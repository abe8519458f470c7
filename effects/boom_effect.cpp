/*
 * Plays a short run of sprite frames by having changeImg schedule itself again after each one.
 * imgNum starts at 1 and is raised before use, so four calls show frames 2 to 5 and the fifth,
 * about 0.35 s after the start, destroys the object.
 */
#include "effects/boom_effect.h"

#include "engine/type_builder.h"
#include "engine/world.h"

const eng::TypeInfo& BoomEffect::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<BoomEffect>("BoomEffect")
                                     .field("img", &BoomEffect::img)
                                     .field("imgNum", &BoomEffect::imgNum)
                                     .message(Msg::changeImg, &BoomEffect::changeImg);
  return t;
}
QUARROW_COMPONENT(BoomEffect)

void BoomEffect::Start() {
  if (!img) img = GetComponent<eng::UISprite>();
  if (img) img->gameObject->localScale = {0.3f, 0.3f, 1};
  Invoke(Msg::changeImg, 0.07);
}

void BoomEffect::changeImg() {
  if (imgNum >= 5) {
    eng::Destroy(gameObject);
    return;
  }
  imgNum++;
  if (img) {
    img->spriteName = "eff_present_2_" + std::to_string(imgNum);
    img->MakePixelPerfect();
    // Set again after the resize so that each frame keeps the 0.3 scale.
    img->gameObject->localScale = {0.3f, 0.3f, 1};
  }
  Invoke(Msg::changeImg, 0.07);
}
