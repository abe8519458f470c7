#pragma once
// The more-games screen, the first scene of the build: the maker's other apps as icons that open
// their store pages, shuffled, with the installed ones greyed out; from here the player goes on to
// the title.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"

class MoreManager : public eng::ComponentT<MoreManager> {
 public:
  static const eng::TypeInfo& Type();

  std::vector<std::string> apps;  // empty in the scene: the configured list
  std::vector<eng::Ref<eng::UISprite>> imgs;
  std::vector<eng::Ref<eng::UISprite>> getimgs;
  eng::Ref<eng::GameObject> closeBtn;
  eng::Ref<eng::GameObject> bg;
  eng::Ref<eng::GameObject> gamePanel;
  eng::Ref<eng::GameObject> btnPanel;
  std::vector<std::string> appname;

  void Awake() override;
  void Start() override;
  void Update() override;

  void btnClick(eng::GameObject* obj);
  void more();
  void next();
  void getGames(const std::string& list);
  void receiveList();

 private:
  void layout();
  void loadApps();
};
