/*
 * Works out the UI's size in its own units from the world, then the scale and offsets that centre
 * it in a picture.
 */
#include "platform/render/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_root.h"
#include "state/vars.h"

namespace render {

Layout layoutOf(const eng::World& w) {
  Layout l;
  l.height = 1280;
  if (eng::GameObject* r = w.findPath("UI Root"))
    if (auto* root = r->GetComponent<eng::UIRoot>()) l.height = root->contentHeight();
  if (Vars::screenWid > 0 && std::isfinite(Vars::screenWid))
    l.width = 768.0 * Vars::screenWid;
  else if (w.screenWidth > 0 && w.screenHeight > 0)
    l.width = l.height * w.screenWidth / w.screenHeight;
  else
    l.width = l.height * 9 / 16;
  // A hostile or broken value must not make the picture degenerate.
  l.width = std::clamp(l.width, 16.0, 16384.0);
  return l;
}

Viewport fitViewport(const Layout& l, int pixelWidth, int pixelHeight) {
  Viewport v;
  if (pixelWidth <= 0 || pixelHeight <= 0 || l.width <= 0 || l.height <= 0) return v;
  // The smaller ratio fits both sides: 720 x 1280 units in 1080 x 2400 pixels give min(1.5, 1.875)
  // = 1.5, filling 1080 x 1920 with bars of 240 above and below.
  v.scale = std::min(pixelWidth / l.width, pixelHeight / l.height);
  v.width = l.width * v.scale;
  v.height = l.height * v.scale;
  v.x = (pixelWidth - v.width) / 2;
  v.y = (pixelHeight - v.height) / 2;
  return v;
}

}  // namespace render
