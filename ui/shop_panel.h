#pragma once
// The star shop: three star packs for money and 30 stars for a rewarded video. It credits and stores
// the stars, keeps the opener's star label up to date and shows a purchase's outcome for 1.5 s.
// The opener makes it from the template "shop", names it "shop" and sends "setTarget" and
// "setStarTxt"; the close button calls the opener's shopCloseBtn.
#include <array>

#include "engine/component.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/widget.h"

class ShopPanel : public eng::ComponentT<ShopPanel> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* setTarget = "setTarget";
    static constexpr const char* setStarTxt = "setStarTxt";
    static constexpr const char* hideResult = "hideResult";
  };
  // What its close button tells the object that opened it.
  struct Notice {
    static constexpr const char* shopCloseBtn = "shopCloseBtn";
  };

  eng::Ref<eng::TouchArea> closeBtn;
  eng::Ref<eng::GameObject> resultPanel;
  eng::Ref<eng::UISprite> resultImg;
  eng::Ref<eng::UILabel> countTxt;
  eng::Ref<eng::UILabel> label;
  std::array<eng::Ref<eng::UILabel>, 3> costTxt;
  eng::Ref<eng::GameObject> adBtn;
  int buyIdx = 0;

  void Start() override;
  bool wantsUpdate() const override { return false; }

  void setTarget(eng::GameObject* obj);
  // The opener's star label: its object, as messages carry objects.
  void setStarTxt(eng::GameObject* txt);
  void buyBtn_1() { buy(1); }
  void buyBtn_2() { buy(2); }
  void buyBtn_3() { buy(3); }
  void buyBtn_ad();
  void puchaseComplete();
  void puchaseFailed();
  void puchaseCancel();
  void hideResult();
  void adWatchComplete();
  void enableAdBtn();
  void disableAdBtn();
  void setStarCountTxt();

 private:
  void buy(int idx);
  void showResult(const std::string& stem);
  void setAdBtn(bool on);
};
