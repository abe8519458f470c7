#pragma once
// A button's pressed look: the sprite's last character becomes "2" while held, "1" when released,
// and the button grows a little while held.
#include "engine/component.h"
#include "engine/ui/widget.h"

class ButtonImg : public eng::ComponentT<ButtonImg> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* ON = "ON";
    static constexpr const char* OFF = "OFF";
  };
  eng::Ref<eng::UISprite> target;
  void Start() override;
  void OnPress(bool pressed) override { pressed ? ON() : OFF(); }
  void ON();
  void OFF();
  bool wantsUpdate() const override { return false; }

 private:
  void setLook(char last, float scale);
};
