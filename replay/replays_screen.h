#pragma once
// The REPLAYS screen from the title: the kept games newest first (mode, level or stage, score or
// result, date, length, a star on the starred), chosen by touch, mouse, wheel or the arrow keys. A
// chosen one is watched, starred, deleted (asked first), exported to the export folder; IMPORT takes
// in the replay files found there. A replay file dropped on the window is taken in on any screen.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"
#include "replay/replay_file.h"

class ScrollView;

namespace eng {
class World;
}

class ReplaysScreen : public eng::ComponentT<ReplaysScreen> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<ScrollView> list;
  eng::Ref<eng::GameObject> rowTemplate;
  eng::Ref<eng::UILabel> summaryTxt;
  eng::Ref<eng::UILabel> messageTxt;
  eng::Ref<eng::UILabel> starTxt;  // the star button's caption: STAR, or UNSTAR on a starred one
  eng::Ref<eng::GameObject> actions;
  eng::Ref<eng::GameObject> deletePanel;
  eng::Ref<eng::UILabel> deleteTxt;
  int selected = -1;  // the chosen row, -1 when the list is empty
  std::string selectedId;
  int count = 0;
  bool isDelete = false;

  void Start() override;
  void Update() override;

  // Reads the folder again; the row of that id (else the same place) stays chosen.
  void refresh(const std::string& keepId = "");
  void select(int index);

  // --- button handlers
  void rowClick(eng::GameObject* row);
  void watchClick();
  void starClick();
  void deleteClick();
  void deleteYes();
  void deleteNo();
  void exportClick();
  void importClick();
  void back();

 private:
  struct Item {
    std::string id, path;
    bool starred = false;
    replay::Replay replay;
  };
  void showRows();
  std::string folder() const;
  const Item* chosen() const;
  std::vector<Item> items_;
};

namespace replay {

// What a row of the list says about a replay.
struct RowText {
  std::string mode;    // CLASSIC, LEVEL 12, ARCADE STAGE 3, BATTLE
  std::string detail;  // how it ended and how long it lasted: GAME OVER · 3:05 (ROUND VS BOB · 1:52)
  std::string score;   // the score, or a battle's WON / LOST
  std::string when;    // 1 JAN 2027 13:05 (local time), empty when unknown
};
RowText rowText(const Replay& r);
// A battle's opponent as their card named them (the first card the room brought); empty when none came.
std::string opponentOf(const Replay& r);

// A file dropped on the window: kept in the library if it is a replay, refused with the reason if
// not; the player is told either way and an open REPLAYS screen shows it chosen.
void importDropped(eng::World& w, const std::string& path);

}  // namespace replay
