/*
 * Works out how many UI units high the screen is from three settable heights; uiUnitsPerPixel
 * builds the touch scale on it.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/type_builder.h"

namespace eng {

int UIRoot::contentHeight() const {
  // std::clamp needs its limits in order, so swapped ones are sorted first: 1000 with minimum 1280
  // and maximum 1100 gives 1100.
  int lo = std::min(minimumHeight, maximumHeight), hi = std::max(minimumHeight, maximumHeight);
  int h = std::clamp(manualHeight, lo, hi);
  return h > 0 ? h : 1280;
}

const TypeInfo& UIRoot::Type() {
  static const TypeInfo t = TypeBuilder<UIRoot>("UIRoot")
                                .field("manualHeight", &UIRoot::manualHeight)
                                .field("minimumHeight", &UIRoot::minimumHeight)
                                .field("maximumHeight", &UIRoot::maximumHeight);
  return t;
}
QUARROW_COMPONENT(UIRoot)

}  // namespace eng
