#include "engine/ui/widget.h"

#include "engine/type_builder.h"

namespace eng {

static SpriteSizeFn& sizes() {
  static SpriteSizeFn f;
  return f;
}
void setSpriteSizeProvider(SpriteSizeFn f) {
  sizes() = std::move(f);
}
std::optional<std::pair<int, int>> spriteNaturalSize(const std::string& name) {
  return sizes() ? sizes()(name) : std::nullopt;
}

const TypeInfo& UIWidget::Type() {
  static const TypeInfo t = TypeBuilder<UIWidget>("UIWidget")
                                .field("color", &UIWidget::color)
                                .field("width", &UIWidget::width)
                                .field("height", &UIWidget::height);
  return t;
}

void UISprite::MakePixelPerfect() {
  if (auto s = spriteNaturalSize(spriteName)) {
    width = s->first;
    height = s->second;
  }
}

const TypeInfo& UISprite::Type() {
  static const TypeInfo t = TypeBuilder<UISprite>("UISprite")
                                .inherit(UIWidget::Type())
                                .field("spriteName", &UISprite::spriteName)
                                .field("fillAmount", &UISprite::fillAmount)
                                .field("fillDirection", &UISprite::fillDirection)
                                .field("invert", &UISprite::invert)
                                .message("MakePixelPerfect", &UISprite::MakePixelPerfect);
  return t;
}
QUARROW_COMPONENT(UISprite)

const TypeInfo& UILabel::Type() {
  static const TypeInfo t = TypeBuilder<UILabel>("UILabel")
                                .inherit(UIWidget::Type())
                                .field("text", &UILabel::text)
                                .field("fontSize", &UILabel::fontSize)
                                .field("bold", &UILabel::bold)
                                .field("align", &UILabel::align)
                                .field("shadow", &UILabel::shadow)
                                .field("outline", &UILabel::outline);
  return t;
}
QUARROW_COMPONENT(UILabel)

const TypeInfo& UITexture::Type() {
  static const TypeInfo t =
      TypeBuilder<UITexture>("UITexture").inherit(UIWidget::Type()).field("texture", &UITexture::texture);
  return t;
}
QUARROW_COMPONENT(UITexture)

}  // namespace eng
