#pragma once
// The sandbox store's question: buy this pack? It says that no money is taken. BUY or CANCEL (the
// back key cancels).
#include <functional>

#include "engine/component.h"
#include "engine/ui/widget.h"

class SandboxPurchaseDialog : public eng::ComponentT<SandboxPurchaseDialog> {
 public:
  static const eng::TypeInfo& Type();
  eng::Ref<eng::UILabel> packTxt;
  eng::Ref<eng::UILabel> priceTxt;
  std::function<void(bool bought)> onAnswer;

  void ask(int stars, const std::string& price);
  void Update() override;
  // Taken away unanswered (the scene changed): the purchase is off.
  void OnDestroy() override;
  void confirm();
  void cancel();

 private:
  void answer(bool bought);
};
