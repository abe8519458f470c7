#pragma once
// The keys in the settings: each of the game's actions with the keys that press it. A row pressed
// waits for the next key, which then presses that action alone; Escape gives up waiting and keeps the
// keys as they were. A key another action has changes places: that action takes the keys this one
// had, so no action is ever left without a key. DEFAULT KEYS gives the settings file's keys back.
// What the player binds is kept in the preference store; the window binds its keyboard by it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"

class KeysPanel : public eng::ComponentT<KeysPanel> {
 public:
  static const eng::TypeInfo& Type();

  // One row an action, named after it ("left", "hold"), with the labels "caption" and "keys".
  std::vector<eng::Ref<eng::GameObject>> rows;
  // What the panel asks for, or what the last change did.
  eng::Ref<eng::UILabel> hint;
  // The action waiting for its key; "" while none is.
  std::string waiting;

  void Start() override;
  void Update() override;

  void pick(const std::string& action);
  void defaultKeys();
  // Shows the rows as the keys are bound now.
  void refresh();
  // The back key while the panel is open: true when it only gave up a wait (the panel stays).
  bool backKey();

 private:
  void take(const std::string& keyName);
  void say(const std::string& text);
  void endWait();
  void panelKeys(bool on);
  std::string caption(const std::string& action) const;
  uint64_t pickedAt_ = 0, endedAt_ = 0;
};
