#include <string>

#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "modes/level/select_stage_panel.h"

const eng::TypeInfo& StageBtn::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<StageBtn>("StageBtn")
                                     .field("stageImg", &StageBtn::stageImg)
                                     .field("stageTxt", &StageBtn::stageTxt)
                                     .field("stageNum", &StageBtn::stageNum)
                                     .message("btnClick", &StageBtn::btnClick);
  return t;
}
QUARROW_COMPONENT(StageBtn)

void StageBtn::btnClick() {
  if (eng::GameObject* panel = eng::Find("SelectStagePanel"))
    panel->SendMessage(SelectStagePanel::Msg::setStage, stageNum, eng::SendOptions::DontRequireReceiver);
}

void StageBtn::stageSet(int num, bool isLock, bool cur) {
  stageNum = num;
  if (stageTxt) {
    stageTxt->text = std::to_string(num);
    // Four digits at the scene's size would touch the button's edges.
    stageTxt->fontSize = num >= 1000 ? 34 : 40;
    // A locked level keeps its number, greyed, over its padlock: the player sees how far it is.
    stageTxt->color = isLock ? eng::Color{0.66f, 0.7f, 0.8f, 1} : eng::Color{1, 1, 1, 1};
  }
  const char* look = isLock ? "levelselect_03" : cur ? "levelselect_02" : "levelselect_01";
  if (stageImg) stageImg->spriteName = look;
  // A locked level cannot be touched at all.
  if (eng::TouchArea* area = GetComponent<eng::TouchArea>()) area->isEnabled = !isLock;
}
