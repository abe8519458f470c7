/*
 * Swaps a sprite for its localised picture when the country code contains "kr" or "jp", either
 * once at start or on request for a given object.
 */
#include "effects/img_local.h"

#include "engine/type_builder.h"
#include "engine/ui/widget.h"
#include "state/vars.h"

const eng::TypeInfo& Img_local::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<Img_local>("Img_local");
  return t;
}
QUARROW_COMPONENT(Img_local)

namespace {
bool localised() {
  const std::string& code = Vars::countryCode;
  return code.find("kr") != std::string::npos || code.find("jp") != std::string::npos;
}
}  // namespace

void Img_local::Start() {
  if (!localised()) return;
  auto* sprite = GetComponent<eng::UISprite>();
  if (!sprite) return;
  // Adds the whole country code to the current name, so a second run would add it twice.
  sprite->spriteName += "_" + Vars::countryCode;
  sprite->MakePixelPerfect();
  gameObject->localScale = {1, 1, 1};
}

void showLocalPicture(eng::GameObject* o, const std::string& base) {
  auto* sprite = o ? o->GetComponent<eng::UISprite>() : nullptr;
  if (!sprite) return;
  // Builds the name from base each time, so repeated calls do not pile up suffixes.
  sprite->spriteName = localised() ? base + "_" + Vars::countryCode : base;
  sprite->MakePixelPerfect();
  o->localScale = {1, 1, 1};
}
