#pragma once
// Stage select: every level as a button in a scrolling grid of four columns (cleared, next or
// locked, each with its number), where the list stands, the star count with a rewarded video for
// stars, the sibling game's store page, and the way back to the title. Keys: Up/Down a row,
// PageUp/PageDown a page, Home the next level, End the last one.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/spring_panel.h"
#include "engine/ui/widget.h"

class StageBtn;

class SelectStagePanel : public eng::ComponentT<SelectStagePanel> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* setStage = "setStage";
  };

  eng::Ref<eng::GameObject> bgObj;
  eng::Ref<eng::GameObject> btns;
  eng::Ref<eng::GameObject> btnPrefab;
  eng::Ref<eng::SpringPanel> spring;
  eng::Ref<eng::UIWidget> dragBg;
  std::vector<eng::Ref<StageBtn>> stagebtns;
  eng::Ref<eng::UILabel> starCountTxt;
  eng::Ref<eng::GameObject> adBtn;
  // Where the list stands: the levels in view ("25–48" over "OF 1,400") and a thumb on its track (the
  // thumb's parent sprite) at the list's side.
  eng::Ref<eng::UILabel> rangeTxt;
  eng::Ref<eng::UISprite> scrollThumb;

  // Where the list rests for the next level, and how far it scrolls at most.
  float homeTarget = 0;
  float maxScroll = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  void setStage(int stageNum);
  void backMenu();
  void getOmbra();
  void showAd();
  void enableAdBtn();
  void disableAdBtn();
  void adWatchComplete();
  // Moves the list smoothly to a scroll height, held within the list.
  void scrollTo(float y);

 private:
  void buildList();
  void setAdBtn(bool on);
  void readDrag();
  void tellWhyLocked(const eng::Vec3& at);
  float scrollY() const;
  void setScrollY(float y);
  void showPosition();
  int shownFirst_ = -1, shownLast_ = -1;
  // The finger that is scrolling the list, and where it and the list were when it went down.
  int dragFinger = -1;
  bool dragging = false;
  float dragStartFinger = 0, dragStartList = 0;
};

// What a tap on locked level n says: the levels to clear before it opens.
std::string lockedText(int stageNum);

class StageBtn : public eng::ComponentT<StageBtn> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UISprite> stageImg;
  eng::Ref<eng::UILabel> stageTxt;
  int stageNum = 0;

  bool wantsUpdate() const override { return false; }
  void btnClick();
  void stageSet(int num, bool isLock, bool cur);
};
