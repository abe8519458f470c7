/*
 * Builds the field tables of the drawable widgets and answers how large a sprite or a text is.
 * Sizes come from providers that other code installs; without one a sprite has no known size,
 * while a label gets an estimate from its characters. The tables of the concrete widgets start
 * from UIWidget's through inherit, so a field added there reaches them too.
 */
#include "engine/ui/widget.h"

#include <algorithm>

#include "engine/type_builder.h"

namespace eng {

// Set and read without a lock, so a provider must not be replaced while another thread asks for a
// size.
static SpriteSizeFn& sizes() {
  static SpriteSizeFn f;
  return f;
}
void setSpriteSizeProvider(SpriteSizeFn f) {
  sizes() = std::move(f);
}
std::optional<std::pair<int, int>> spriteNaturalSize(const std::string& name) {
  // Calling an empty std::function throws, so it is tested first; passing an empty one to the
  // setter takes the provider away again.
  return sizes() ? sizes()(name) : std::nullopt;
}

static LabelSizeFn& labelSizes() {
  static LabelSizeFn f;
  return f;
}
void setLabelSizeProvider(LabelSizeFn f) {
  labelSizes() = std::move(f);
}
std::pair<float, float> labelTextSize(const std::string& text, int fontSize, bool bold) {
  if (labelSizes()) return labelSizes()(text, fontSize, bold);
  // Bold capitals of the game's font are about 0.7 of the font size wide, a line 1.2 high.
  size_t lines = 1, longest = 0, run = 0;
  // Counts the lines and the characters of the longest one; a line break starts a new run and is
  // not counted itself.
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      run = 0;
      continue;
    }
    // UTF-8 continuation bytes do not start a character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) longest = std::max(longest, ++run);
  }
  // "AB\nCDE" at size 20 has 2 lines and a longest run of 3, which gives 42 by 48. An empty text
  // is 0 wide but still one line high, and `bold` does not change the estimate.
  return {0.7f * fontSize * static_cast<float>(longest), 1.2f * fontSize * static_cast<float>(lines)};
}

// The shared base table; UIWidget has no QUARROW_COMPONENT line of its own, unlike the widgets
// built on it.
const TypeInfo& UIWidget::Type() {
  static const TypeInfo t = TypeBuilder<UIWidget>("UIWidget")
                                .field("color", &UIWidget::color)
                                .field("width", &UIWidget::width)
                                .field("height", &UIWidget::height)
                                .field("pivot", &UIWidget::pivot);
  return t;
}

void UISprite::MakePixelPerfect() {
  // A sprite of unknown size keeps its present width and height. The size is taken only here:
  // setSprite changes the name alone, so call this after it when the size should follow.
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
