#pragma once
// The keyboard and gamepad on a panel with buttons: while the panel is on screen, Return or Space
// (a gamepad's A) presses the focused button, the arrow keys move the focus between the buttons that
// can be pressed, and a ring shows which one has it. The focus starts on the panel's main button.
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"

class PanelKeys : public eng::ComponentT<PanelKeys> {
 public:
  static const eng::TypeInfo& Type();

  // The buttons in the order the arrows walk them (left to right, top to bottom).
  std::vector<eng::Ref<eng::GameObject>> buttons;
  // The main buttons, first choice first: the focus starts on the first of them that can be pressed.
  std::vector<eng::Ref<eng::GameObject>> mainButtons;
  // Index into buttons of the focused one; -1 while the panel is away.
  int focus = -1;
  // Frames the panel has been on screen. Keys count only from kSettleFrames on, so a turn or drop
  // key still being hammered when a round ends never presses (and pays for) the panel's button.
  int shownFrames = 0;
  static constexpr int kSettleFrames = 24;  // 0.4 s

  void Update() override;

  // The panel is where it can be seen and has a button that can be pressed.
  bool shown() const;

 private:
  bool usable(int i) const;
  int firstFocus() const;
  void step(int dir);
  void showRing();
  void hideRing();
  eng::Ref<eng::GameObject> ring_;
};
