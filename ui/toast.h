#pragma once
// A short message that pops in over the upper part of the screen and fades after about 2.5 s, on
// top of every scene and panel, the same in every scene ("SAVE COMPLETE", "COMING SOON"). It lives in
// one persistent object named "Toast" (every world is made with it); a new message replaces the one
// showing.
//
//   showToast("SAVE COMPLETE");                   // from any game code
//   eng::Find("Toast")->SendMessage("show", text);  // or by name, once it exists
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"

class Toast : public eng::ComponentT<Toast> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UISprite> bg;    // the pill under the text
  eng::Ref<eng::UILabel> label;  // the text
  std::string text;              // the message showing, empty when none
  float timeIn = 0;              // seconds since it was shown
  float shownFor = kShown;       // seconds it shows in all, fade included

  // Pop-in, stay and fade, in seconds: 2.5 s in all for one line (time to read it), and a second more for
  // each further line (an address takes reading).
  static constexpr float kPopIn = 0.15f;
  static constexpr float kFade = 0.3f;
  static constexpr float kShown = 2.5f;
  static constexpr float kPerLine = 1.0f;
  // Where it shows, in UI units from the screen's centre: here, or at the height of the scene's object
  // "toastSpot" (the title keeps its logo clear).
  static constexpr float kY = 400;

  void show(const std::string& message);
  void hide();
  void Update() override;
  bool wantsUpdate() const override { return !text.empty(); }

  // The message broken into lines that fit the screen's width at the toast's font size.
  static std::vector<std::string> wrap(const std::string& message);
  // The toast object of the world, made when there is none yet.
  static Toast* instance();

 private:
  void applyLook();
};

// Shows a toast, making the toast object the first time.
void showToast(const std::string& message);
// What a button of a mode or a service this build does not have yet says.
constexpr const char* kComingSoon = "COMING SOON";
