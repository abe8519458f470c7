#pragma once
// A list of equal rows in a window of the panel, scrolled by a finger's drag (with a little glide
// after it lets go), the mouse wheel and the arrow keys. The rows are the children of this object;
// only those that show in the window (or partly, under the panel's opaque caps) are active.
#include "engine/component.h"

// Takes every row out of a list and destroys it.
void clearRows(eng::GameObject* holder);

class ScrollView : public eng::ComponentT<ScrollView> {
 public:
  static const eng::TypeInfo& Type();

  // The window, in this object's local units: the top edge's y, the bottom edge's y and its width.
  float viewTop = 300;
  float viewBottom = -300;
  float viewWidth = 640;
  float rowHeight = 80;
  // How far the list has moved up, 0 at its top.
  float offset = 0;
  // The arrow keys scroll the list; off where they choose a row instead (the screen keeps it in view).
  bool arrowKeys = true;

  void Update() override;

  // After the rows changed: places them again.
  void layout();
  float maxOffset() const;
  void scrollTo(float to);
  // Brings row `index` into the window's middle (as near as the list's ends allow).
  void centreOn(int index);

 private:
  int dragFinger_ = -1;
  float dragLastY_ = 0;
  float velocity_ = 0;  // units a second, after a drag
  float keyHeld_ = 0;   // seconds an arrow key has been held
};
