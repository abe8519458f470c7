#pragma once
#include "engine/component.h"

namespace eng {

// The UI root: its content height decides how many UI units the screen is high.
class UIRoot : public ComponentT<UIRoot> {
 public:
  static const TypeInfo& Type();
  int manualHeight = 1280;
  int minimumHeight = 1280;
  int maximumHeight = 1280;
  int contentHeight() const;
  bool wantsUpdate() const override { return false; }
};

}  // namespace eng
