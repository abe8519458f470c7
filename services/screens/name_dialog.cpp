/*
 * Builds the name dialog in code, edits the name from the keyboard and hands the result to a
 * callback: the trimmed name for OK, nullopt for cancel. open() adds one input overlay, and either
 * finish() or OnDestroy() removes it, with closed_ making sure that only one of them does. Typed
 * text goes through Update, which filters it and redraws the field. A refused name keeps the
 * dialog open with the problem shown in place of the hint.
 */
#include "services/screens/name_dialog.h"

#include "audio/play_snd.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "server/protocol/display_name.h"
#include "server/protocol/wire.h"
#include "services/screens/button_img.h"

const eng::TypeInfo& NameDialog::Type() {
  using T = NameDialog;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("NameDialog")
                                     .field("text", &T::text)
                                     .field("problem", &T::problem)
                                     .field("field", &T::field)
                                     .field("hint", &T::hint)
                                     .message("OK", &T::OK)
                                     .message("CANCEL", &T::CANCEL);
  return t;
}
QUARROW_COMPONENT(NameDialog)

namespace {

constexpr const char* kHint = "1 to 16 letters, digits or marks";

eng::GameObject* child(eng::GameObject* parent, const char* name, float x, float y) {
  eng::GameObject* o = eng::world().CreateObject(name, parent);
  o->localPosition = {x, y, 0};
  return o;
}

eng::UISprite* sprite(eng::GameObject* o, const char* name, int w, int h) {
  auto* s = o->AddComponent<eng::UISprite>();
  s->spriteName = name;
  s->width = w;
  s->height = h;
  return s;
}

eng::UILabel* label(eng::GameObject* o, const std::string& text, int size, eng::Color c, int w) {
  auto* l = o->AddComponent<eng::UILabel>();
  l->text = text;
  l->fontSize = size;
  l->color = c;
  l->width = w;
  l->height = size + 12;
  return l;
}

// The click sends message to the dialog's object, so it must be a name listed in NameDialog::Type.
// The sprite name must end in "1", since ButtonImg overwrites the last character.
void button(eng::GameObject* dialog, const char* name, const char* spriteStem, float x, float y,
            const char* message) {
  eng::GameObject* b = child(dialog, name, x, y);
  auto* s = sprite(b, (std::string(spriteStem) + "1").c_str(), 220, 88);
  auto* area = b->AddComponent<eng::TouchArea>();
  area->width = 220;
  area->height = 88;
  eng::Binding click;
  click.target = dialog;
  click.message = message;
  area->onClick = {click};
  b->AddComponent<ButtonImg>()->target = s;
}

// Editing works on whole characters, so the length limit and Backspace do not count or cut single
// UTF-8 bytes.
std::vector<char32_t> chars(const std::string& s) {
  return qproto::decodeUtf8(s);
}

}  // namespace

NameDialog* NameDialog::open(std::function<void(std::optional<std::string>)> answer,
                             const std::string& name) {
  // An earlier dialog is closed first, giving its overlay back before this one adds its own.
  closeAll();
  eng::World& w = eng::world();
  eng::GameObject* o = w.CreateObject("NameDialog");
  // The blind: dims the screen and takes every touch outside the panel. A child of its own, since
  // a widget's alpha carries over to the widgets under it.
  eng::GameObject* blind = child(o, "blind", 0, 0);
  sprite(blind, "bg_blind", 1800, 1500)->color = {0, 0, 0, 0.92f};
  auto* blocker = blind->AddComponent<eng::TouchArea>();
  blocker->width = 1800;
  blocker->height = 1500;

  eng::GameObject* panel = child(o, "panel", 0, 60);
  sprite(panel, "panel_small", 600, 420);
  // The panel's glass drawn twice, as the other dialogs do, so the screen beneath does not show.
  sprite(child(panel, "backing", 0, 0), "panel_small", 600, 420);
  label(child(panel, "title", 0, 146), "YOUR NAME", 44, {1, 0.86f, 0.35f, 1}, 520);
  label(child(panel, "subtitle", 0, 92), "shown on the leaderboards and in battles", 22, {1, 1, 1, 0.8f},
        540);
  eng::GameObject* box = child(panel, "box", 0, 10);
  sprite(box, "panel_inset", 520, 100);
  auto* d = o->AddComponent<NameDialog>();
  d->field = label(child(box, "field", 0, 0), "", kFieldFont, {1, 1, 1, 1}, 500);
  d->hint = label(child(panel, "hint", 0, -64), kHint, 22, {1, 1, 1, 0.7f}, 540);
  // The buttons hang from the dialog, not the panel: their positions count from the dialog's
  // centre, and the panel's pop-in scale does not touch them.
  button(o, "cancelBtn", "btn_cancel", -130, -90, "CANCEL");
  button(o, "okBtn", "btn_ok", 130, -90, "OK");
  d->answer_ = std::move(answer);
  d->text = name;
  d->showField();
  w.input.addOverlay();
  eng::Log("name dialog: open");
  return d;
}

// Clearing answer_ first means the earlier caller hears nothing; finish() then only removes the
// overlay and the object.
void NameDialog::closeAll() {
  for (NameDialog* d : eng::world().FindObjectsOfType<NameDialog>(true)) {
    d->answer_ = nullptr;
    d->finish(std::nullopt);
  }
}

void NameDialog::showField() {
  if (field) {
    // A caret that blinks twice a second, after the text.
    bool caret = static_cast<int>(caretTime * 2) % 2 == 0;
    // At caretTime 0.3 the doubled time truncates to 0 and the bar shows; at 0.7 it truncates to 1
    // and a space takes its place.
    field->text = text + (caret ? "|" : " ");
  }
  if (hint) {
    hint->text = problem.empty() ? kHint : problem;
    hint->color = problem.empty() ? eng::Color{1, 1, 1, 0.7f} : eng::Color{1, 0.45f, 0.4f, 1};
  }
}

void NameDialog::Update() {
  eng::Input& in = eng::world().input;
  // Repeated every frame, since an object added later would otherwise come after the dialog among
  // its siblings.
  gameObject->SetAsLastSibling();
  eng::keepAwake();  // the caret blinks
  caretTime += eng::deltaTime();
  openTime += eng::deltaTime();
  // Pops in like the other dialogs: a little past full size, then settles.
  float k = std::min(1.f, openTime / 0.2f);
  // Grows from 0.85 to 1.03 in the first 0.12 seconds, then shrinks to 1 by 0.2, where k stays at
  // 1.
  float scale = k < 0.6f ? 0.85f + k / 0.6f * 0.18f : 1.03f - (k - 0.6f) / 0.4f * 0.03f;
  if (eng::GameObject* panel = gameObject->FindChild("panel")) panel->localScale = {scale, scale, 1};
  std::vector<char32_t> now = chars(text);
  bool changed = false;
  for (char32_t c : chars(in.text())) {
    // Characters over the limit or not allowed in a name are dropped silently; the rest of the
    // frame's input is still looked at.
    if (now.size() >= qproto::kDisplayNameMaxChars || !qproto::displayNameChar(c)) continue;
    now.push_back(c);
    changed = true;
  }
  // Runs after the typed characters, so both in one frame remove the newest one.
  if (in.overlayKeyDown(eng::Key::Backspace) && !now.empty()) {
    now.pop_back();
    changed = true;
  }
  if (changed) {
    text.clear();
    for (char32_t c : now) qproto::appendUtf8(text, c);
    // An edit brings the hint back in place of the old problem and restarts the blink with the
    // caret visible.
    problem.clear();
    caretTime = 0;
  }
  showField();
  // Comes last, as either call may destroy the dialog. With both keys in one frame, Return wins.
  if (in.overlayKeyDown(eng::Key::Return))
    OK();
  else if (in.overlayKeyDown(eng::Key::Escape))
    CANCEL();
}

void NameDialog::OK() {
  playSnd("snd_btn", 1);
  // Only the copy is trimmed; when the name is refused, the field keeps what the player typed.
  std::string name = qproto::trimDisplayName(text);
  problem = qproto::displayNameProblem(name);
  if (!problem.empty()) {
    problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
    showField();
    return;
  }
  finish(name);
}

void NameDialog::CANCEL() {
  playSnd("snd_btn", 1);
  finish(std::nullopt);
}

void NameDialog::finish(std::optional<std::string> name) {
  if (closed_) return;
  closed_ = true;
  // Moved to a local before the object is destroyed, and called last, so the callback may open
  // another dialog: closeAll() then finds closed_ set here and finish() returns at once.
  auto answer = std::move(answer_);
  answer_ = nullptr;
  eng::world().input.removeOverlay();
  eng::Destroy(gameObject);
  if (answer) answer(std::move(name));
}

// After finish() this does nothing. Otherwise it does the same closing work without Destroy, as
// the object is already going, and the caller gets nullopt as for a cancel.
void NameDialog::OnDestroy() {
  // The scene went away with the question still open.
  if (!closed_) {
    closed_ = true;
    auto answer = std::move(answer_);
    answer_ = nullptr;
    eng::world().input.removeOverlay();
    if (answer) answer(std::nullopt);
  }
}
