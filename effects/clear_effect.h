#pragma once
// A timed effect (the flash on a removed cell, the level-up sign): removes itself 1 s after it starts.
#include "engine/component.h"

class ClearEffect : public eng::ComponentT<ClearEffect> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* remove = "remove";
  };

  void Start() override { Invoke(Msg::remove, 1.0); }
  bool wantsUpdate() const override { return false; }
  void remove();
};
