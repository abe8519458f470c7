#include "effects/img_local.h"

#include "engine/type_builder.h"
#include "engine/ui/widget.h"
#include "state/vars.h"

const eng::TypeInfo& Img_local::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<Img_local>("Img_local");
  return t;
}
QUARROW_COMPONENT(Img_local)

void Img_local::Start() {
  const std::string& code = Vars::countryCode;
  if (code.find("kr") == std::string::npos && code.find("jp") == std::string::npos) return;
  auto* sprite = GetComponent<eng::UISprite>();
  if (!sprite) return;
  sprite->spriteName += "_" + code;
  sprite->MakePixelPerfect();
  gameObject->localScale = {1, 1, 1};
}
