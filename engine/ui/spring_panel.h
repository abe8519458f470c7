#pragma once
#include "engine/component.h"

namespace eng {

// Moves its object smoothly to a target position and stops there (the scrolled panels).
class SpringPanel : public ComponentT<SpringPanel> {
 public:
  static const TypeInfo& Type();
  Vec3 target{};
  float strength = 10;
  void Update() override;
  bool wantsUpdate() const override { return enabled; }
  static SpringPanel* Begin(GameObject* go, Vec3 pos, float strength);
};

}  // namespace eng
