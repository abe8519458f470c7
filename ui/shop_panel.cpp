/*
 * Sells stars for money or a watched ad and shows how a purchase ended. buy() hands the chosen
 * index to the AdMobManager hub, and the three outcome messages all go through showResult(), whose
 * delayed hideResult() clears Vars::isIAP and so lets the next purchase start. An ad reward
 * arrives as adWatchComplete() and skips that overlay. The total lives in Vars::starCount; after a
 * gain it is stored under "star" and copied to countTxt and to the label given through
 * setStarTxt().
 */
#include "ui/shop_panel.h"

#include "audio/play_snd.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"
#include "ui/toast.h"

const eng::TypeInfo& ShopPanel::Type() {
  using S = ShopPanel;
  static const eng::TypeInfo t = eng::TypeBuilder<S>("ShopPanel")
                                     .field("closeBtn", &S::closeBtn)
                                     .field("resultPanel", &S::resultPanel)
                                     .field("resultImg", &S::resultImg)
                                     .field("countTxt", &S::countTxt)
                                     .field("label", &S::label)
                                     .field("costTxt", &S::costTxt)
                                     .field("adBtn", &S::adBtn)
                                     .field("buyIdx", &S::buyIdx)
                                     .message(Msg::setTarget, &S::setTarget)
                                     .message(Msg::setStarTxt, &S::setStarTxt)
                                     .message("buyBtn_1", &S::buyBtn_1)
                                     .message("buyBtn_2", &S::buyBtn_2)
                                     .message("buyBtn_3", &S::buyBtn_3)
                                     .message("buyBtn_ad", &S::buyBtn_ad)
                                     .message(AdMobManager::Notice::purchaseComplete, &S::puchaseComplete)
                                     .message(AdMobManager::Notice::purchaseFailed, &S::puchaseFailed)
                                     .message(AdMobManager::Notice::purchaseCancel, &S::puchaseCancel)
                                     .message(Msg::hideResult, &S::hideResult)
                                     .message(AdMobManager::Notice::adWatchComplete, &S::adWatchComplete)
                                     .message(AdMobManager::Notice::enableAdBtn, &S::enableAdBtn)
                                     .message("disableAdBtn", &S::disableAdBtn)
                                     .message("setStarCountTxt", &S::setStarCountTxt);
  return t;
}
QUARROW_COMPONENT(ShopPanel)

namespace {
void storeStars() {
  eng::prefs().SetInt("star", Vars::starCount);
}
}  // namespace

void ShopPanel::Start() {
  // With no hub or no ad ready, the button starts greyed until an enableAdBtn message comes.
  AdMobManager* hub = AdMobManager::Instance();
  if (hub && hub->isRewardAdsReady())
    enableAdBtn();
  else
    disableAdBtn();
  if (resultPanel) resultPanel->SetActive(false);
}

void ShopPanel::setTarget(eng::GameObject* obj) {
  if (countTxt) countTxt->text = std::to_string(Vars::starCount);
  if (closeBtn) {
    eng::Binding close;
    close.target = obj;
    close.message = Notice::shopCloseBtn;
    // Replaces the whole list, so calling setTarget() again leaves one close message, for the
    // latest obj.
    closeBtn->onClick = {close};
  }
  // Vars::iapCost is read by the same index, so it needs an entry for each label in costTxt.
  for (size_t i = 0; i < costTxt.size(); ++i)
    if (costTxt[i]) costTxt[i]->text = Vars::iapCost[i];
}

void ShopPanel::setStarTxt(eng::GameObject* txt) {
  // A null txt clears label without a log line, and setStarCountTxt() then does nothing.
  label = txt ? txt->GetComponent<eng::UILabel>() : nullptr;
  if (txt && !label) eng::Log("setStarTxt: " + txt->name + " has no label");
}

void ShopPanel::buy(int idx) {
  // One purchase at a time: a second would take over the answer to the first, and the outcome
  // overlay is still up until the flag clears.
  if (Vars::isIAP) return;
  playSnd("snd_btn", 1);
  AdMobManager* hub = AdMobManager::Instance();
  if (!hub || !hub->store() || !hub->store()->available()) {
    showToast(kComingSoon);
    return;
  }
  // Kept for the answer: puchaseComplete() picks the number of stars by it.
  buyIdx = idx;
  hub->Puchase(buyIdx, gameObject);
}

void ShopPanel::buyBtn_ad() {
  // Greyed before the ad is asked for, so another click has to wait for enableAdBtn().
  disableAdBtn();
  playSnd("snd_btn", 1);
  if (AdMobManager* hub = AdMobManager::Instance()) hub->rewardAdsShow();
}

void ShopPanel::puchaseComplete() {
  // Index 2, for example, adds 200; one outside 1 to 3 adds 0.
  int stars = buyIdx == 1 ? 100 : buyIdx == 2 ? 200 : buyIdx == 3 ? 500 : 0;
  addToCounter(Vars::starCount, stars);
  if (countTxt) countTxt->text = std::to_string(Vars::starCount);
  storeStars();
  setStarCountTxt();
  showResult("puchase01_");
}

void ShopPanel::puchaseFailed() {
  showResult("puchase03_");
}

void ShopPanel::puchaseCancel() {
  showResult("puchase02_");
}

void ShopPanel::showResult(const std::string& stem) {
  AdMobManager* hub = AdMobManager::Instance();
  // Before the hub has read the country there is no code; the English picture stands in.
  std::string code = hub && !hub->countryCode.empty() ? hub->countryCode : "en";
  if (resultPanel) resultPanel->SetActive(true);
  if (resultImg) {
    // "puchase01_" with the code "en" gives the sprite "puchase01_en".
    resultImg->spriteName = stem + code;
    resultImg->MakePixelPerfect();
  }
  // A hide still pending from an earlier result would cut this one short: with results at 0 s and
  // 1 s, it would fire 0.5 s into the second.
  CancelInvoke(Msg::hideResult);
  Invoke(Msg::hideResult, 1.5);
}

void ShopPanel::hideResult() {
  // Cleared even without a resultPanel, since buy() refuses while it is set.
  Vars::isIAP = false;
  if (resultPanel) resultPanel->SetActive(false);
}

void ShopPanel::adWatchComplete() {
  addToCounter(Vars::starCount, 30);
  if (countTxt) countTxt->text = std::to_string(Vars::starCount);
  storeStars();
  setStarCountTxt();
}

void ShopPanel::enableAdBtn() {
  setAdBtn(true);
}

void ShopPanel::disableAdBtn() {
  setAdBtn(false);
}

void ShopPanel::setAdBtn(bool on) {
  if (!adBtn) return;
  // PanelKeys tests isEnabled too, so a greyed button cannot take the keyboard focus there.
  if (auto* area = adBtn->GetComponent<eng::TouchArea>()) area->isEnabled = on;
  // The button's own picture; what lies on it fades along.
  for (auto& c : adBtn->components())
    if (auto* w = dynamic_cast<eng::UIWidget*>(c.get())) w->setAlpha(on ? 1.f : 0.5f);
}

void ShopPanel::setStarCountTxt() {
  if (label) label->text = std::to_string(Vars::starCount);
}
