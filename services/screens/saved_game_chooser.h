#pragma once
// The games service's saved-game chooser, drawn by the game: a title, at most one saved game with
// its cover picture, description and time, tapped to load it; no create or delete button. The close
// button and the back key cancel.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"
#include "services/games_service.h"

class SavedGameChooser : public eng::ComponentT<SavedGameChooser> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UILabel> titleTxt;
  eng::Ref<eng::GameObject> entry;  // the saved game's card; its touch area sends "pick"
  eng::Ref<eng::UITexture> cover;
  eng::Ref<eng::UILabel> descTxt;
  eng::Ref<eng::UILabel> timeTxt;
  eng::Ref<eng::UILabel> messageTxt;   // "loading", "no saved game", "not available", the question
  eng::Ref<eng::UILabel> contentsTxt;  // what the saved game holds (stars, level)
  eng::Ref<eng::GameObject> askBtns;   // LOAD and KEEP under the question
  // The saved game shown, by name; empty while none.
  std::string shownName;

  // Called with the picked saved game's name; the chooser stays open for the question.
  std::function<void(const std::string&)> onPick;
  // Called when the player answers the question with LOAD; the chooser has closed by then.
  std::function<void()> onConfirm;

  void Update() override;

  void setTitle(const std::string& t);
  void show(const std::vector<SavedGameInfo>& games);
  void showUnavailable();
  // What the shown saved game holds, once read.
  void showContents(const std::string& summary);
  // Loading replaces what is on the device: asked first, with both side by side.
  void ask(const std::string& saved, const std::string& device);
  void confirm();
  // The card's tap and the harness's `saved pick`: false when no saved game is shown.
  bool pickShown();
  void pick() { pickShown(); }
  void cancel();

 private:
  void close();
  void message(const std::string& text);
};

// "12 Mar 2025, 14:05" in the machine's own time zone.
std::string savedGameTimeText(int64_t unixSeconds);
