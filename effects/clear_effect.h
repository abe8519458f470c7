#pragma once
// A timed effect (the flash on a removed cell, the level-up sign): removes itself 1 s after it starts.
#include "engine/component.h"

class ClearEffect : public eng::ComponentT<ClearEffect> {
 public:
  static const eng::TypeInfo& Type();

  void Start() override { Invoke("remove", 1.0); }
  bool wantsUpdate() const override { return false; }
  void remove();
};
