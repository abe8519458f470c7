#include "ui/keys_panel.h"

#include <algorithm>

#include "audio/play_snd.h"
#include "engine/key_bindings.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "ui/panel_keys.h"

const eng::TypeInfo& KeysPanel::Type() {
  using T = KeysPanel;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("KeysPanel")
                                     .field("rows", &T::rows)
                                     .field("hint", &T::hint)
                                     .readOnly("waiting", [](const T& k) { return k.waiting; })
                                     .message("pick", &T::pick)
                                     .message("defaultKeys", &T::defaultKeys)
                                     .message("refresh", &T::refresh);
  return t;
}
QUARROW_COMPONENT(KeysPanel)

namespace {

constexpr const char* kChoose = "PICK AN ACTION, THEN PRESS ITS NEW KEY";

eng::UILabel* labelOf(const eng::Ref<eng::GameObject>& row, const char* child) {
  eng::GameObject* o = row ? row->FindChild(child) : nullptr;
  return o ? o->GetComponent<eng::UILabel>() : nullptr;
}

// Keys that keep their own job: the back key gives up the wait, Enter and Backspace answer panels
// and edit names.
bool keptKey(const std::string& name) {
  for (const char* k : {"Escape", "AC Back", "Return", "Keypad Enter", "Backspace"})
    if (eng::sameKeyName(name, k)) return true;
  return false;
}

std::vector<eng::KeyAction>::iterator actionNamed(std::vector<eng::KeyAction>& all, const std::string& name) {
  return std::find_if(all.begin(), all.end(), [&](const eng::KeyAction& a) { return a.name == name; });
}

}  // namespace

void KeysPanel::Start() {
  refresh();
  say(kChoose);
}

std::string KeysPanel::caption(const std::string& action) const {
  for (const auto& r : rows)
    if (r && r->name == action)
      if (eng::UILabel* c = labelOf(r, "caption")) return c->text;
  return action;
}

void KeysPanel::endWait() {
  waiting.clear();
  endedAt_ = eng::world().frameCount();
}

void KeysPanel::say(const std::string& text) {
  if (hint) hint->text = text;
}

void KeysPanel::refresh() {
  const std::vector<eng::KeyAction>& now = eng::world().input.bindings();
  for (const auto& r : rows) {
    eng::UILabel* keys = labelOf(r, "keys");
    if (!keys) continue;
    auto a = std::find_if(now.begin(), now.end(), [&](const eng::KeyAction& k) { return k.name == r->name; });
    keys->text = r->name == waiting ? "PRESS A KEY" : a == now.end() ? "" : eng::keyLabel(a->keys);
  }
  // While a key is awaited, Enter and the arrows are keys to bind, not the panel's.
  if (!waiting.empty()) panelKeys(false);
}

void KeysPanel::panelKeys(bool on) {
  if (PanelKeys* pk = gameObject->GetComponent<PanelKeys>()) pk->enabled = on;
}

void KeysPanel::pick(const std::string& action) {
  playSnd("snd_rot", 0.5f);
  std::vector<eng::KeyAction> now = eng::world().input.bindings();
  if (actionNamed(now, action) == now.end()) return;
  waiting = action;
  // The key that pressed the row is not the answer.
  pickedAt_ = eng::world().frameCount();
  say("PRESS THE NEW KEY FOR " + caption(action) + "\nESC KEEPS " +
      eng::keyLabel(actionNamed(now, action)->keys));
  refresh();
}

bool KeysPanel::backKey() {
  if (waiting.empty()) return false;
  endWait();
  say(kChoose);
  refresh();
  return true;
}

void KeysPanel::Update() {
  // The key that ended a wait is not a press of the panel's focused row too: its keys come back a
  // frame later.
  if (waiting.empty()) {
    if (eng::world().frameCount() > endedAt_) panelKeys(true);
    return;
  }
  if (eng::world().frameCount() == pickedAt_) return;
  const std::string& name = eng::world().input.keyNamePressed();
  // The back key ends the wait through backKey(), whoever reads it first.
  if (name.empty() || eng::sameKeyName(name, "Escape") || eng::sameKeyName(name, "AC Back")) return;
  take(name);
}

void KeysPanel::take(const std::string& name) {
  if (keptKey(name)) {
    say(eng::keyLabel({name}) + " ANSWERS PANELS: PICK ANOTHER KEY\nESC KEEPS THE KEY");
    return;
  }
  eng::Input& in = eng::world().input;
  std::vector<eng::KeyAction> now = in.bindings();
  auto a = actionNamed(now, waiting);
  if (a == now.end()) return;
  std::string told = caption(waiting) + ": " + eng::keyLabel({name});
  for (auto& other : now) {
    if (other.name == a->name) continue;
    auto has = std::find_if(other.keys.begin(), other.keys.end(),
                            [&](const std::string& k) { return eng::sameKeyName(k, name); });
    if (has == other.keys.end()) continue;
    // It changes places: the other action takes the keys this one had.
    other.keys = a->keys;
    told = eng::keyLabel({name}) + " WAS " + caption(other.name) + "'S KEY:\n" + caption(other.name) +
           " TAKES " + eng::keyLabel(other.keys);
  }
  a->keys = {name};
  const std::vector<eng::KeyAction> base = in.baseBindings();
  eng::keepPlayerKeys(eng::prefs(), now, base);
  in.setBindings(std::move(now), base);
  endWait();
  playSnd("snd_btn", 1.0f);
  say(told);
  refresh();
}

void KeysPanel::defaultKeys() {
  playSnd("snd_rot", 0.5f);
  eng::Input& in = eng::world().input;
  const std::vector<eng::KeyAction> base = in.baseBindings();
  eng::keepPlayerKeys(eng::prefs(), base, base);
  in.setBindings(base, base);
  endWait();
  say("THE DEFAULT KEYS ARE BACK");
  refresh();
}
