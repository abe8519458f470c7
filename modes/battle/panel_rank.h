#pragma once
// The ranking panel: the battle points board's top rows in a list, and the local player's own row
// kept apart below it.
#include <string>

#include "engine/component.h"
#include "engine/ui/spring_panel.h"
#include "engine/ui/widget.h"

class rankList;

class Panel_Rank : public eng::ComponentT<Panel_Rank> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* makeList = "makeList";
  };

  eng::Ref<eng::GameObject> listObj;  // not used
  eng::Ref<eng::GameObject> panel;
  eng::Ref<eng::SpringPanel> spring;
  eng::Ref<rankList> myRank;
  int num = 0;
  // Template of one list row (carries a rankList), the rows' spacing, and the notice shown while the
  // board is asked for or when it has no rows.
  eng::Ref<eng::GameObject> rowTemplate;
  int rowGap = 100;
  int maxRows = 8;
  eng::Ref<eng::UILabel> noticeTxt;

  void Start() override;
  bool wantsUpdate() const override { return false; }

  void setMyRank();
  // Asks the games service for the board and fills the list and the own row when it answers.
  void makeList();
  void reset();
  void close();
  // The panel's close button: the list emptied and the panel moved out of sight.
  void closeClick();
};
