#pragma once
// The widget toolkit's data model: what is drawn, as data the harness and the renderer read.
#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

// Size in UI units of a sprite as the atlas holds it; set by whoever draws the art.
using SpriteSizeFn = std::function<std::optional<std::pair<int, int>>(const std::string&)>;
void setSpriteSizeProvider(SpriteSizeFn f);
std::optional<std::pair<int, int>> spriteNaturalSize(const std::string& name);

// Size in UI units that a label's text takes at a font size (lines split at "\n"); set by whoever
// draws the text. Without one, an estimate from the number of characters.
using LabelSizeFn = std::function<std::pair<float, float>(const std::string& text, int fontSize, bool bold)>;
void setLabelSizeProvider(LabelSizeFn f);
std::pair<float, float> labelTextSize(const std::string& text, int fontSize, bool bold = true);

// Common to everything drawn: tint with alpha, and a size in local units on the object: centred on it,
// or with its left or right edge there (`pivot`).
class UIWidget : public Component {
 public:
  static const TypeInfo& Type();
  Color color{1, 1, 1, 1};
  int width = 100;
  int height = 100;
  std::string pivot = "center";  // center, left or right
  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
};

class UISprite : public ComponentT<UISprite, UIWidget> {
 public:
  static const TypeInfo& Type();
  enum class Fill { Horizontal, Vertical, Radial };
  std::string spriteName;
  float fillAmount = 1;                      // 0..1, the part shown from the fill's start
  std::string fillDirection = "horizontal";  // horizontal, vertical or radial
  bool invert = false;
  // Width and height from the sprite's size in the atlas.
  void MakePixelPerfect();
  void setSprite(const std::string& name) { spriteName = name; }
  bool wantsUpdate() const override { return false; }
};

class UILabel : public ComponentT<UILabel, UIWidget> {
 public:
  static const TypeInfo& Type();
  std::string text;
  int fontSize = 32;
  bool bold = true;
  std::string align = "center";  // left, center or right
  bool shadow = true;
  Color outline{0, 0, 0, 0};  // alpha 0: none
  bool wantsUpdate() const override { return false; }
};

// A picture that is not from the atlas (an avatar, a cover image), by name or address.
class UITexture : public ComponentT<UITexture, UIWidget> {
 public:
  static const TypeInfo& Type();
  std::string texture;
  bool wantsUpdate() const override { return false; }
};

}  // namespace eng
