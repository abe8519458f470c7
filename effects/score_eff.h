#pragma once
// The score pop-up: plays its animation "ScoreEff" (rise and fade) and removes itself after 0.7 s.
#include "engine/component.h"

class scoreEff : public eng::ComponentT<scoreEff> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* remove = "remove";
  };

  void Start() override;
  bool wantsUpdate() const override { return false; }
  void remove();
};
