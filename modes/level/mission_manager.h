#pragma once
// The level mode's goals panel: two goal slots beside the well, their copies on the goal preview,
// and the level number on the preview and on the result panel. The lock routine reports removed
// cells, cleared rows and the score; each slot counts down to its done flag.
#include "engine/component.h"
#include "engine/ui/widget.h"

class missionManager : public eng::ComponentT<missionManager> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* setPos = "setPos";
  };

  eng::Ref<eng::GameObject> mission_1;
  eng::Ref<eng::GameObject> mission_2;
  eng::Ref<eng::GameObject> missionPreview_1;
  eng::Ref<eng::GameObject> missionPreview_2;
  eng::Ref<eng::UILabel> resultLevelTxt;
  eng::Ref<eng::UILabel> previewLevelTxt;
  eng::Ref<eng::UISprite> resultLevelImg;
  eng::Ref<eng::UISprite> previewLevelImg;
  int missionNum_1 = 0;
  int missionCount_1 = 0;
  bool missionClear_1 = false;
  int missionNum_2 = 0;
  int missionCount_2 = 0;
  bool missionClear_2 = false;
  int setNum = 0;

  void Start() override;
  bool wantsUpdate() const override { return false; }

  void setMission(int num);
  void makeMission(eng::GameObject* obj, int mType, int mCount);
  void setPos();
  void checkBlock(int blockNum);
  void checkLine(int line);
  void checkScore(int score);

 private:
  // Takes n off a slot's count; at 0 the slot is done.
  void countDown(int slot, int n);
  void markDone(int slot);
  // A level picture and its number side by side, centred on x 0.
  void placePair(eng::UISprite* img, eng::UILabel* txt, float y);
};

// The picture of a goal type's slot, or empty for a type without one.
const char* missionPicture(int type);
// The word under a goal's picture in the preview ("LINES", "CELLS"); empty for a type that counts nothing.
const char* missionName(int type);
