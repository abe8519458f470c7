#pragma once
// What a frame shows, as a flat list in drawing order (later items on top), taken from the scene
// tree in one walk. Its hash tells whether anything on screen changed since the last frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace render {

// A 2D affine map: (x, y) -> (xx·x + xy·y + x0, yx·x + yy·y + y0).
struct Affine {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
  Affine then(const Affine& outer) const;  // this map first, then `outer`
  double det() const { return xx * yy - xy * yx; }
};

enum class ItemKind : uint8_t { Sprite, Label, Texture };
enum class FillKind : uint8_t { Horizontal, Vertical, Radial };
enum class Align : uint8_t { Left, Center, Right };

struct DrawItem {
  ItemKind kind = ItemKind::Sprite;
  uint64_t id = 0;   // the same widget has the same id from frame to frame
  uint64_t sig = 0;  // a hash of everything below: equal signatures draw the same
  Affine toUI;       // the widget's local space (y up, origin at its centre) to UI units
  int width = 0, height = 0;
  eng::Color tint;   // colour of the widget; tint.a is the alpha with its parents' alphas applied
  std::string name;  // sprite name, label text or texture
  // Sprites.
  FillKind fill = FillKind::Horizontal;
  float fillAmount = 1;
  bool invert = false;
  // Labels.
  int fontSize = 32;
  bool bold = true, shadow = true;
  Align align = Align::Center;
  eng::Color outline{0, 0, 0, 0};
  // Sharpness of a label: the size of its text on screen relative to its font size.
  double textScale = 1;
};

struct DrawList {
  std::vector<DrawItem> items;
  uint64_t hash = 0;
};

// Walks the roots in order, pre-order, active objects only. Each object maps its children by
// position, z rotation and scale; a widget's alpha also fades the widgets below it (as the phone
// toolkit's panels do). Widgets that cannot show (alpha 0, no size, flattened, fill 0) are left
// out.
void collectDrawList(const eng::World& w, DrawList& out);

}  // namespace render
