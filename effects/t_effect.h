#pragma once
// A timed effect (a short flash at a fixed place): removes itself 0.4 s after it starts.
#include "engine/component.h"

class T_Effect : public eng::ComponentT<T_Effect> {
 public:
  static const eng::TypeInfo& Type();

  void Start() override { Invoke("remove", 0.4); }
  bool wantsUpdate() const override { return false; }
  void remove();
};
