#pragma once
// An explosion: flips through the frames eff_present_2_2 .. _5, 0.07 s apart, then removes itself.
#include "engine/component.h"
#include "engine/ui/widget.h"

class BoomEffect : public eng::ComponentT<BoomEffect> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* changeImg = "changeImg";
  };

  eng::Ref<eng::UISprite> img;
  int imgNum = 1;

  void Start() override;
  bool wantsUpdate() const override { return false; }
  void changeImg();
};
