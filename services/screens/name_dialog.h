#pragma once
// The first sign-in's question: the display name the player will have on the leaderboards and in
// battles. A small panel over the current screen with a text field typed on the keyboard, OK and
// CANCEL; the name must pass the games service's rule (1 to 16 characters, no control characters),
// and OK with a name that does not says why instead of closing. While it is open it takes the
// keyboard, so the screen beneath sees no keys.
#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/ui/widget.h"

class NameDialog : public eng::ComponentT<NameDialog> {
 public:
  static const eng::TypeInfo& Type();

  std::string text;     // the name as typed so far
  std::string problem;  // why OK was refused; empty when there is nothing to say
  eng::Ref<eng::UILabel> field;
  eng::Ref<eng::UILabel> hint;
  float caretTime = 0;
  float openTime = 0;

  // Opens the dialog in the current scene, the field holding `name` (the present one, for a change);
  // `answer` gets the name, or none when the player cancelled (or the scene went away). An open
  // dialog is replaced, its question answered none.
  static NameDialog* open(std::function<void(std::optional<std::string>)> answer,
                          const std::string& name = "");
  // Closes every open dialog without an answer (the harness answered in its place).
  static void closeAll();

  void OK();
  void CANCEL();
  void Update() override;
  void OnDestroy() override;

  static constexpr int kFieldFont = 40;

 private:
  void finish(std::optional<std::string> name);
  void showField();
  std::function<void(std::optional<std::string>)> answer_;
  bool closed_ = false;
};
