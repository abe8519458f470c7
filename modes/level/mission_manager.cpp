/*
 * Takes the two goals of the loaded level, draws them and marks each one done as play reaches it.
 * A goal is a type and a count read from Levels, so the level text has to be parsed before
 * setMission is sent. setMission resets both slots and has makeMission draw each goal twice, in
 * its slot and in its preview copy. After that checkBlock, checkLine and checkScore pick the slots
 * whose type fits the event; the first two go through countDown, while checkScore goes straight to
 * markDone. The preview copies are not touched by counting.
 */
#include "modes/level/mission_manager.h"

#include <string>

#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/level/levels.h"
#include "state/vars.h"

// The table is built once, on the first call. Its strings are the names that messages are matched
// by, so renaming one here cuts off a sender that still uses the old name.
const eng::TypeInfo& missionManager::Type() {
  using M = missionManager;
  static const eng::TypeInfo t = eng::TypeBuilder<M>("missionManager")
                                     .field("mission_1", &M::mission_1)
                                     .field("mission_2", &M::mission_2)
                                     .field("missionPreview_1", &M::missionPreview_1)
                                     .field("missionPreview_2", &M::missionPreview_2)
                                     .field("resultLevelTxt", &M::resultLevelTxt)
                                     .field("previewLevelTxt", &M::previewLevelTxt)
                                     .field("resultLevelImg", &M::resultLevelImg)
                                     .field("previewLevelImg", &M::previewLevelImg)
                                     .field("missionNum_1", &M::missionNum_1)
                                     .field("missionCount_1", &M::missionCount_1)
                                     .field("missionClear_1", &M::missionClear_1)
                                     .field("missionNum_2", &M::missionNum_2)
                                     .field("missionCount_2", &M::missionCount_2)
                                     .field("missionClear_2", &M::missionClear_2)
                                     .field("setNum", &M::setNum)
                                     .message("setMission", &M::setMission)
                                     .message(Msg::setPos, &M::setPos)
                                     .message("checkBlock", &M::checkBlock)
                                     .message("checkLine", &M::checkLine)
                                     .message("checkScore", &M::checkScore);
  return t;
}
QUARROW_COMPONENT(missionManager)

const char* missionPicture(int type) {
  // Cell goals are numbered cell code plus 10, so cell 3 is type 13; cell 8 is the exception, with
  // its picture under type 8. The result is never null, so callers may test its first character
  // for "no picture".
  switch (type) {
    case 1:
      return "mission_score";
    case 2:
      return "mission_line";
    case 3:
      return "mission_x2";
    case 4:
      return "mission_x3";
    case 5:
      return "mission_x4";
    case 8:
      return "block_8";
    case 11:
      return "block_1";
    case 12:
      return "block_2";
    case 13:
      return "block_3";
    case 14:
      return "block_4";
    case 15:
      return "block_5";
    case 16:
      return "block_6";
    case 17:
      return "block_7";
    case 19:
      return "block_9";
    default:
      return "";
  }
}

// Cell goals are recognised by having a picture, so a new cell type needs only a case in
// missionPicture to get its word here.
const char* missionName(int type) {
  if (type == 1) return "SCORE";
  if (type == 2) return "LINES";
  if (type == 3) return "DOUBLES";
  if (type == 4) return "TRIPLES";
  if (type == 5) return "QUADS";
  // The cell goals: the picture shows which cells.
  return *missionPicture(type) ? "CELLS" : "";
}

namespace {

// Passes null through, so a scene object without the slot or the part is skipped by the callers
// instead of crashing them.
eng::GameObject* child(eng::GameObject* o, const char* name) {
  return o ? o->FindChild(name) : nullptr;
}

// The count's size in the scene, and the widest it may be beside its picture.
constexpr int kCountFont = 34;
constexpr float kCountWidth = 84;

void setCount(eng::GameObject* slot, const std::string& text) {
  eng::GameObject* c = child(slot, "countTxt");
  auto* l = c ? c->GetComponent<eng::UILabel>() : nullptr;
  if (!l) return;
  // Each call starts again from the full size, so a count that loses digits grows back. The
  // shrinking stops at 18 even if the text is still wider than kCountWidth.
  l->text = text;
  // A long score goal is drawn smaller rather than running into its picture.
  l->fontSize = kCountFont;
  while (l->fontSize > 18 && eng::labelTextSize(l->text, l->fontSize, l->bold).first > kCountWidth)
    --l->fontSize;
}

void showDone(eng::GameObject* slot) {
  // The done mark takes the count's place.
  if (eng::GameObject* c = child(slot, "clearObj")) c->SetActive(true);
  // makeMission has to switch countTxt on again for the next level, since a finished goal leaves
  // it hidden.
  if (eng::GameObject* c = child(slot, "countTxt")) c->SetActive(false);
}

float widthOf(const eng::UIWidget* wgt) {
  if (!wgt) return 0;
  // A label is measured by its text as drawn, not by its widget width. In both cases only the
  // object's own scale is applied, not that of its parents.
  if (auto* l = dynamic_cast<const eng::UILabel*>(wgt))
    return eng::labelTextSize(l->text, l->fontSize, l->bold).first * l->gameObject->localScale.x;
  return static_cast<float>(wgt->width) * wgt->gameObject->localScale.x;
}

}  // namespace

void missionManager::Start() {
  if (eng::UISprite* img = previewLevelImg.get()) {
    // The country code is appended to the name already there, so this must run once only; a second
    // run would add the suffix twice.
    img->spriteName += "_" + Vars::countryCode;
    img->MakePixelPerfect();
  }
}

void missionManager::setMission(int num) {
  setNum = num;
  // The reset comes before the goals are read and drawn: a missing goal leaves its type at 0, and
  // makeMission sets the clear flags of empty slots, which a later reset would wipe.
  missionNum_1 = missionCount_1 = missionNum_2 = missionCount_2 = 0;
  missionClear_1 = missionClear_2 = false;
  for (eng::GameObject* slot : {mission_1.get(), mission_2.get()})
    if (eng::GameObject* c = child(slot, "clearObj")) c->SetActive(false);
  if (Levels* lv = Levels::Instance()) {
    // The pair is the type first, then the count: "2_10" gives type 2 and count 10, ten rows to
    // clear. A key that does not parse leaves both at 0, an empty slot.
    if (auto g = levelGoal(lv->mission, "mission1")) std::tie(missionNum_1, missionCount_1) = *g;
    if (auto g = levelGoal(lv->mission, "mission2")) std::tie(missionNum_2, missionCount_2) = *g;
  }
  makeMission(mission_1.get(), missionNum_1, missionCount_1);
  makeMission(mission_2.get(), missionNum_2, missionCount_2);
  makeMission(missionPreview_1.get(), missionNum_1, missionCount_1);
  makeMission(missionPreview_2.get(), missionNum_2, missionCount_2);
  // Has to follow makeMission, which activates whatever slot object it is given, even for type 0.
  if (missionPreview_2) missionPreview_2->SetActive(missionNum_2 != 0);
  if (missionPreview_1) {
    // Two goals share the preview, the first moved left to -60; a single goal stands in the
    // middle.
    float x = missionNum_2 != 0 ? -60.f : 0.f;
    missionPreview_1->localPosition = {x, -70, missionPreview_1->localPosition.z};
  }
  if (previewLevelTxt) previewLevelTxt->text = std::to_string(setNum);
  placePair(previewLevelImg.get(), previewLevelTxt.get(), 99);
  Invoke(Msg::setPos, 0.3);
}

void missionManager::setPos() {
  if (resultLevelTxt) resultLevelTxt->text = std::to_string(setNum);
  placePair(resultLevelImg.get(), resultLevelTxt.get(), 130);
}

void missionManager::placePair(eng::UISprite* img, eng::UILabel* txt, float y) {
  // A missing picture or label counts as 0 wide, and the other one is still placed.
  int wi = static_cast<int>(widthOf(img)), wt = static_cast<int>(widthOf(txt));
  float x = static_cast<float>(-((wi + wt) / 2));
  // Both centred on one line: the word picture and the number are drawn from their middles.
  if (img) img->gameObject->localPosition = {x, y, img->gameObject->localPosition.z};
  if (txt)
    txt->gameObject->localPosition = {x + static_cast<float>(wi) + 5, y, txt->gameObject->localPosition.z};
}

// Fills one slot object, either beside the well or on the preview. Type 0 means no goal: the slot
// object stays active with its parts hidden, and the goal counts as cleared so that it does not
// stand open.
void missionManager::makeMission(eng::GameObject* obj, int mType, int mCount) {
  if (!obj) return;
  obj->SetActive(true);
  eng::GameObject* done = child(obj, "clearObj");
  if (mType == 0) {
    if (done) {
      done->SetActive(true);
      if (auto* s = done->GetComponent<eng::UISprite>()) s->enabled = false;
    }
    // An empty slot shows nothing of the goal another level had there.
    for (const char* part : {"img", "countTxt", "nameTxt"})
      if (eng::GameObject* p = child(obj, part)) p->SetActive(false);
    // The slot is told by the object's name in the scene, not by which field holds it, so those
    // names must keep "mission_1" and "mission_2". A name like "missionPreview_1" does not contain
    // either and sets no flag.
    if (obj->name.find("mission_1") != std::string::npos)
      missionClear_1 = true;
    else if (obj->name.find("mission_2") != std::string::npos)
      missionClear_2 = true;
    return;
  }
  if (done) {
    done->SetActive(false);
    // An empty slot in an earlier level turned this sprite off; without turning it on again the
    // done mark would stay invisible when the goal is reached.
    if (auto* s = done->GetComponent<eng::UISprite>()) s->enabled = true;
  }
  eng::GameObject* img = child(obj, "img");
  if (img) {
    img->SetActive(true);
    if (auto* s = img->GetComponent<eng::UISprite>()) {
      // A type without a picture keeps the sprite that was there before.
      if (const char* pic = missionPicture(mType); *pic) s->spriteName = pic;
      s->MakePixelPerfect();
    }
  }
  if (eng::GameObject* c = child(obj, "countTxt")) c->SetActive(true);
  setCount(obj, std::to_string(mCount));
  // The preview names the goal under its count, for a player who does not know the pictures yet.
  if (eng::GameObject* n = child(obj, "nameTxt")) {
    n->SetActive(true);
    if (auto* l = n->GetComponent<eng::UILabel>()) l->text = missionName(mType);
  }
}

void missionManager::markDone(int slot) {
  (slot == 1 ? missionClear_1 : missionClear_2) = true;
  showDone(slot == 1 ? mission_1.get() : mission_2.get());
}

void missionManager::countDown(int slot, int n) {
  int& count = slot == 1 ? missionCount_1 : missionCount_2;
  // One event may overshoot: with 2 rows left, a clear of 4 gives -2, which is held at 0 and marks
  // the slot done.
  count -= n;
  if (count <= 0) {
    count = 0;
    markDone(slot);
  }
  setCount(slot == 1 ? mission_1.get() : mission_2.get(), "x" + std::to_string(count));
}

void missionManager::checkBlock(int blockNum) {
  for (int slot : {1, 2}) {
    int type = slot == 1 ? missionNum_1 : missionNum_2;
    int count = slot == 1 ? missionCount_1 : missionCount_2;
    // Cell 3 fits type 13. Cell 8 fits type 8 as well as type 18. If both slots ask for the same
    // cell, both count it.
    bool match = type == blockNum + 10 || (blockNum == 8 && type == 8);
    if (match && count > 0) countDown(slot, 1);
  }
}

void missionManager::checkLine(int line) {
  // Clearing 2, 3 or 4 rows at once maps to types 3, 4 and 5; other numbers give -1, which no goal
  // loop below should match. Such a goal loses 1 per clear, while a type 2 goal loses every row:
  // clearing 3 rows takes 1 from a triples goal and 3 from a lines goal.
  int multi = line == 2 ? 3 : line == 3 ? 4 : line == 4 ? 5 : -1;
  for (int slot : {1, 2}) {
    int type = slot == 1 ? missionNum_1 : missionNum_2;
    int count = slot == 1 ? missionCount_1 : missionCount_2;
    if (type == multi && count > 0) countDown(slot, 1);
  }
  for (int slot : {1, 2}) {
    int type = slot == 1 ? missionNum_1 : missionNum_2;
    int count = slot == 1 ? missionCount_1 : missionCount_2;
    if (type == 2 && count > 0) countDown(slot, line);
  }
}

// The score is compared with the whole goal and nothing is subtracted, so it has to be the running
// total. Once reached, later calls mark the slot again, which changes nothing.
void missionManager::checkScore(int score) {
  if (missionNum_1 == 1 && missionCount_1 <= score) markDone(1);
  if (missionNum_2 == 1 && missionCount_2 <= score) markDone(2);
}
