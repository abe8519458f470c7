#pragma once
// A chain breaking: the frames chain01_01 .. _03 show 0.2 s each; frame 4 ends it.
#include "engine/component.h"
#include "engine/ui/widget.h"

class breakChine : public eng::ComponentT<breakChine> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* motion = "motion";
  };

  eng::Ref<eng::UISprite> img;
  int num = 1;

  void Start() override { motion(); }
  bool wantsUpdate() const override { return false; }
  void motion();
};
