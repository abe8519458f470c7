/*
 * Builds the grid of level buttons, scrolls it and starts the level that is picked. The scroll
 * height is the y position of btns itself, from 0 at the first row to maxScroll, and keys, wheel,
 * drag, range text and thumb all work from it. Start builds the list and slides it to the next
 * level; from then on Update handles keys and wheel, then the drag, then the position display. A
 * pressed button sends setStage, which stores the level and loads the play scene. The ad button
 * follows the ad manager's notices.
 */
#include "modes/level/select_stage_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/play_snd.h"
#include "core/play_core.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "services/app_links.h"
#include "services/screens/leaderboard_screen.h"
#include "state/counter.h"
#include "state/vars.h"
#include "ui/toast.h"

// Besides the panel's own buttons, the ad manager's notices arrive through this table, under the
// names that AdMobManager::Notice gives them.
const eng::TypeInfo& SelectStagePanel::Type() {
  using S = SelectStagePanel;
  static const eng::TypeInfo t = eng::TypeBuilder<S>("SelectStagePanel")
                                     .field("bgObj", &S::bgObj)
                                     .field("btns", &S::btns)
                                     .field("btnPrefab", &S::btnPrefab)
                                     .field("spring", &S::spring)
                                     .field("dragBg", &S::dragBg)
                                     .readOnly("stagebtns", [](const S& s) { return s.stagebtns.size(); })
                                     .field("starCountTxt", &S::starCountTxt)
                                     .field("adBtn", &S::adBtn)
                                     .field("rangeTxt", &S::rangeTxt)
                                     .field("scrollThumb", &S::scrollThumb)
                                     .readOnly("homeTarget", [](const S& s) { return s.homeTarget; })
                                     .readOnly("maxScroll", [](const S& s) { return s.maxScroll; })
                                     .message(Msg::setStage, &S::setStage)
                                     .message("backMenu", &S::backMenu)
                                     .message("getOmbra", &S::getOmbra)
                                     .message("showAd", &S::showAd)
                                     .message(AdMobManager::Notice::enableAdBtn, &S::enableAdBtn)
                                     .message("disableAdBtn", &S::disableAdBtn)
                                     .message(AdMobManager::Notice::adWatchComplete, &S::adWatchComplete)
                                     .message("scrollTo", &S::scrollTo);
  return t;
}
QUARROW_COMPONENT(SelectStagePanel)

namespace {

// The height of one row: the grid layout, the scroll range, the arrow and wheel steps and the
// range text all use it, so they stay in step when it changes.
constexpr float kRow = 160;
// The visible part of the list, in UI units: one page.
constexpr float kPage = 960;
// How far a finger moves before a touch becomes a scroll instead of a press.
constexpr float kDragSlop = 14;
constexpr float kSpringStrength = 12;

}  // namespace

void SelectStagePanel::Awake() {
  play::fitScreenOnce();
}

void SelectStagePanel::Start() {
  buildList();
}

void SelectStagePanel::buildList() {
  if (btns) {
    // The children are copied out first, so that destroying them cannot disturb the list being
    // walked.
    std::vector<eng::GameObject*> old;
    for (auto& c : btns->children()) old.push_back(c.get());
    for (eng::GameObject* c : old) eng::Destroy(c);
  }
  if (bgObj) bgObj->localScale = {Vars::screenWid, 1, 1};
  int n = std::max(0, Vars::maxStage);
  // Every level gets an entry, empty until its button exists. If the prefab is missing or a copy
  // fails, the rest stay empty, so readers must check each one.
  stagebtns.assign(static_cast<size_t>(n), {});
  // Levels open to a developer in test mode; a player's game never has it.
  bool test = Vars::isTest && eng::world().devKeys;
  for (int i = 0; i < n && btnPrefab && btns; ++i) {
    eng::GameObject* o = eng::Instantiate(btnPrefab.get(), btns.get());
    if (!o) break;
    o->name = "STAGE " + std::to_string(i + 1);
    o->SetActive(true);
    StageBtn* b = o->GetComponent<StageBtn>();
    stagebtns[static_cast<size_t>(i)] = b;
    bool cur = i == Vars::curLevel;
    // curLevel counts from 0 while the buttons show numbers from 1. With curLevel 5, levels 1 to 5
    // are cleared, level 6 is the current one and level 7 onward is locked unless test is set.
    bool isLock = !cur && !(i < Vars::curLevel || test);
    if (b) b->stageSet(i + 1, isLock, cur);
    // Index 5 is column 1 of row 1, which puts it at x -75 and y 160.
    o->localPosition = {-230.f + 155.f * static_cast<float>(i % 4), 320.f - kRow * static_cast<float>(i / 4),
                        0};
  }
  float listHeight = static_cast<float>(n / 4) * kRow;
  if (dragBg) dragBg->height = static_cast<int>(listHeight);
  // Far enough for the last row to stand clear of the footer.
  maxScroll = std::max(0.f, listHeight - kPage + 40);
  // The next level's row goes to the top with 40 units of space above it: with curLevel 50 in a
  // long list, row 12 gives 1920 and homeTarget 1880. A list shorter than a page makes t negative,
  // and it rests at 0.
  float t = std::min(static_cast<float>(Vars::curLevel / 4) * kRow, listHeight - kPage);
  if (t > 0) t -= 40;
  homeTarget = std::max(0.f, t);
  // Needs maxScroll to be set already, because scrollTo clamps to it.
  scrollTo(homeTarget);
  AdMobManager* ad = AdMobManager::Instance();
  if (ad && ad->isRewardAdsReady())
    enableAdBtn();
  else
    disableAdBtn();
}

float SelectStagePanel::scrollY() const {
  return btns ? btns->localPosition.y : 0;
}

void SelectStagePanel::setScrollY(float y) {
  // maxScroll is never below 0, which keeps the bounds of the clamp in order.
  if (btns)
    btns->localPosition = {btns->localPosition.x, std::clamp(y, 0.f, maxScroll), btns->localPosition.z};
}

void SelectStagePanel::scrollTo(float y) {
  if (!btns) return;
  y = std::clamp(y, 0.f, maxScroll);
  // The spring is used only when it sits on the list itself, the object Begin is given; otherwise
  // the list jumps to the place at once.
  if (spring && spring->gameObject == btns.get()) {
    eng::SpringPanel::Begin(btns.get(), {btns->localPosition.x, y, 0}, kSpringStrength);
  } else {
    setScrollY(y);
  }
}

void SelectStagePanel::Update() {
  const eng::Input& in = eng::world().input;
  if (in.GetKeyDown(eng::Key::Escape)) {
    backMenu();
    return;
  }
  // Steps start from where a running spring is heading, not from where the list is now, so two
  // quick presses of Down move two full rows.
  float target = spring && spring->enabled ? spring->target.y : scrollY();
  if (in.GetKeyDown(eng::Key::PageDown)) scrollTo(target + kPage);
  if (in.GetKeyDown(eng::Key::PageUp)) scrollTo(target - kPage);
  if (in.GetKeyDown(eng::Key::Home)) scrollTo(homeTarget);
  if (in.GetKeyDown(eng::Key::End)) scrollTo(maxScroll);
  if (in.GetKeyDown(eng::Key::Down)) scrollTo(target + kRow);
  if (in.GetKeyDown(eng::Key::Up)) scrollTo(target - kRow);
  // A turn away from the player scrolls toward the first levels, as in any list.
  if (float notches = in.wheel(); notches != 0) scrollTo(target - notches * kRow);
  readDrag();
  // Comes after the drag, so the range and the thumb show where the finger has just put the list.
  showPosition();
}

void SelectStagePanel::showPosition() {
  const float y = scrollY();
  const int n = static_cast<int>(stagebtns.size());
  // Rows whose buttons stand whole between the top and bottom plates.
  const int firstRow = static_cast<int>(std::ceil((y - 48) / kRow));
  // At y 0 the rows are 0 to 5, levels 1 to 24; at y 960 they are 6 to 11, levels 25 to 48. A row
  // still counts as whole with up to 48 units scrolled past the top.
  const int lastRow = static_cast<int>(std::floor((y + 820) / kRow));
  const int first = std::min(n, std::max(0, firstRow) * 4 + 1), last = std::min(n, (lastRow + 1) * 4);
  // The text is made again only when the range changes. The starting values of -1 match no range,
  // so the first call writes it even for an empty list.
  if (rangeTxt && (first != shownFirst_ || last != shownLast_)) {
    shownFirst_ = first;
    shownLast_ = last;
    rangeTxt->text =
        n == 0 ? "" : groupedNumber(first) + "\u2013" + groupedNumber(last) + "\nOF " + groupedNumber(n);
  }
  if (!scrollThumb || !scrollThumb->gameObject->parent()) return;
  const auto* track = scrollThumb->gameObject->parent()->GetComponent<eng::UIWidget>();
  if (!track) return;
  const float whole = maxScroll + kPage, room = static_cast<float>(track->height);
  // The thumb takes the share of the track that a page takes of the whole list, but at least 40 so
  // that it can be seen in a long list. The track must be at least 40 high for these bounds to
  // hold.
  const int h = static_cast<int>(std::clamp(room * kPage / whole, 40.f, room));
  scrollThumb->height = h;
  const float travel = room - static_cast<float>(h);
  const float at = maxScroll > 0 ? y / maxScroll : 0;
  // The thumb is placed from the track's middle: a track of 800 with a thumb of 40 leaves 760 to
  // travel, from 380 at the top of the list to -380 at its end.
  scrollThumb->gameObject->localPosition = {0, std::round(travel / 2 - at * travel), 0};
}

// Follows one finger at a time. With none tracked, the first touch that began this frame is taken
// and its start noted; movement is read from the next frame on. Other fingers are ignored until
// this one ends or is gone.
void SelectStagePanel::readDrag() {
  eng::World& w = eng::world();
  const eng::Touch* t = dragFinger >= 0 ? w.input.touchById(dragFinger) : nullptr;
  if (!t) {
    dragFinger = -1;
    dragging = false;
    for (const eng::Touch& b : w.input.touches())
      if (b.phase == eng::TouchPhase::Began) {
        dragFinger = b.fingerId;
        dragStartFinger = eng::screenToUI(w, b.position).y;
        dragStartList = scrollY();
        break;
      }
    return;
  }
  float dy = eng::screenToUI(w, t->position).y - dragStartFinger;
  // Once past the slop it stays a drag, even if the finger returns to where it started.
  if (!dragging && std::fabs(dy) > kDragSlop) {
    dragging = true;
    // The button under the finger is not pressed after all.
    eng::cancelTouch(w, dragFinger);
    // A spring still running would pull the list back toward its own target against the finger.
    if (spring) spring->enabled = false;
  }
  // The position is worked out from the start of the drag, not added up frame by frame. A finger
  // that goes past the end of the list has to come back the same way before the list moves again.
  if (dragging) setScrollY(dragStartList + dy);
  if (t->phase == eng::TouchPhase::Ended) {
    if (!dragging) tellWhyLocked(eng::screenToUI(w, t->position));
    dragFinger = -1;
    dragging = false;
  }
}

void SelectStagePanel::tellWhyLocked(const eng::Vec3& at) {
  // A locked level has no touch area that works; a tap on it says what opens it instead of nothing.
  for (const eng::Ref<StageBtn>& b : stagebtns) {
    // The level after the last cleared one is open, so only numbers above curLevel + 1 can be
    // locked.
    if (!b || b->stageNum <= Vars::curLevel + 1) continue;
    auto* area = b->GetComponent<eng::TouchArea>();
    // In test mode these buttons are enabled and take the tap themselves, so they get no message.
    if (!area || area->isEnabled || !area->contains(at)) continue;
    showToast(lockedText(b->stageNum));
    return;
  }
}

std::string lockedText(int stageNum) {
  const int next = Vars::curLevel + 1;
  // With curLevel 5, level 7 gives "CLEAR LEVEL 6 FIRST" and level 9 gives "CLEAR LEVELS 6 TO 8
  // FIRST".
  if (stageNum - 1 <= next) return "CLEAR LEVEL " + std::to_string(next) + " FIRST";
  return "CLEAR LEVELS " + std::to_string(next) + " TO " + std::to_string(stageNum - 1) + " FIRST";
}

void SelectStagePanel::setStage(int stageNum) {
  // Lifting the finger after a scroll must not start the level under it.
  if (dragging) return;
  if (stageNum < 1 || stageNum > Vars::maxStage) {
    eng::Log("SelectStagePanel: there is no level " + std::to_string(stageNum));
    return;
  }
  playSnd("snd_rot", 0.5f);
  Vars::selectLevel = stageNum;
  eng::world().LoadScene("Level2");
}

void SelectStagePanel::backMenu() {
  playSnd("snd_rot", 0.5f);
  eng::world().LoadScene("Title");
}

void SelectStagePanel::getOmbra() {
  playSnd("snd_rot", 0.5f);
  eng::world().OpenURL(storeLink(appLinks().siblingPackage));
}

void SelectStagePanel::showAd() {
  // Switched off before the ad is asked for, so a second tap cannot ask again; the enableAdBtn
  // notice turns it back on.
  disableAdBtn();
  playSnd("snd_btn", 1);
  if (AdMobManager* ad = AdMobManager::Instance()) ad->rewardAdsShow();
}

void SelectStagePanel::setAdBtn(bool on) {
  // Runs before the check for the button, so the star count is refreshed even in a scene without
  // one.
  if (starCountTxt) starCountTxt->text = std::to_string(Vars::starCount);
  if (!adBtn) return;
  if (auto* area = adBtn->GetComponent<eng::TouchArea>()) area->isEnabled = on;
  if (auto* s = adBtn->GetComponent<eng::UISprite>()) s->setAlpha(on ? 1.f : 0.5f);
}

void SelectStagePanel::enableAdBtn() {
  setAdBtn(true);
}

void SelectStagePanel::disableAdBtn() {
  setAdBtn(false);
}

void SelectStagePanel::adWatchComplete() {
  addToCounter(Vars::starCount, 30);
  if (starCountTxt) starCountTxt->text = std::to_string(Vars::starCount);
  // Saves the counter as it stands after the addition, the same value the label shows.
  eng::prefs().SetInt("star", Vars::starCount);
}
