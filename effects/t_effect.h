#pragma once
// A timed effect (a short flash at a fixed place): removes itself 0.4 s after it starts.
#include "engine/component.h"

class T_Effect : public eng::ComponentT<T_Effect> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* remove = "remove";
  };

  void Start() override { Invoke(Msg::remove, 0.4); }
  bool wantsUpdate() const override { return false; }
  void remove();
};
