/*
 * Plays a recording in a world that it puts into the window's slot, and draws a strip of status
 * and keys over it. start makes the world and the Playback that drives it; tick, seek and
 * stepFrame then move that Playback forward and refresh the strip. Playback is only ever stepped
 * forwards, so going back means a new start and running up to the frame. A replay that is refused
 * or cannot begin leaves its reason in why_, and the moving methods then do nothing.
 */
#include "replay/viewer.h"

#include <cstdio>

#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "replay/replay_modes.h"

namespace replay {

namespace {

// Minutes are not split into hours: 216000 frames show as 60:00.
std::string clock(uint32_t frames) {
  char buf[16];
  uint32_t s = frames / 60;
  std::snprintf(buf, sizeof buf, "%u:%02u", s / 60, s % 60);
  return buf;
}

eng::UILabel* addLabel(eng::World& w, eng::GameObject* parent, const char* name, float y, int size) {
  eng::GameObject* o = w.CreateObject(name, parent);
  o->localPosition = {0, y, 0};
  auto* l = o->AddComponent<eng::UILabel>();
  l->fontSize = size;
  l->width = 700;
  l->height = size + 12;
  l->color = {1, 1, 1, 1};
  l->outline = {0.1f, 0.05f, 0.2f, 1};
  return l;
}

}  // namespace

Viewer::Viewer(Replay r, std::unique_ptr<eng::World>& slot, Factory make)
    : r_(std::move(r)), slot_(slot), make_(std::move(make)) {
  // Asked before a world is made, so a refused replay leaves the slot untouched.
  why_ = refusal(r_);
  if (ok()) start();
}

Viewer::~Viewer() {
  // The Playback was built on the world in the slot, so it goes first; the slot is only a
  // reference, and its world stays with the owner.
  play_.reset();
}

void Viewer::start() {
  // The Playback goes before the world it was built on, and the old world goes before the new one
  // is made, so the two never exist side by side.
  play_.reset();
  slot_.reset();
  slot_ = make_();
  play_ = std::make_unique<Playback>(*slot_, r_);
  if (!play_->ok()) {
    why_ = play_->why();
    return;
  }
  // A game's second or later round starts where it began.
  while (play_->frame() < r_.start && !play_->done()) play_->step();
  showHud();
}

void Viewer::setSpeed(float s) {
  // Only an exact entry of kSpeeds is taken; any other value leaves the speed as it was.
  for (size_t i = 0; i < std::size(kSpeeds); ++i)
    if (kSpeeds[i] == s) speed_ = i;
}

void Viewer::seek(uint32_t target) {
  if (!ok()) return;
  // Held to the recorded part: in a round that starts at frame 1200, seek(0) goes to 1200.
  target = std::min(std::max(target, r_.start), r_.end);
  if (target < play_->frame()) start();
  while (play_->frame() < target && !play_->done()) play_->step();
  showHud();
}

void Viewer::stepFrame() {
  if (!ok() || play_->done()) return;
  play_->step();
  showHud();
}

void Viewer::tick(const eng::Input& k) {
  using eng::Key;
  if (k.GetKeyDown(Key::Escape)) quit_ = true;
  if (k.GetKeyDown(Key::Space)) paused_ = !paused_;
  if (k.GetKeyDown(Key::Up) && speed_ + 1 < std::size(kSpeeds)) ++speed_;
  if (k.GetKeyDown(Key::Down) && speed_ > 0) --speed_;
  if (k.GetKeyDown(Key::Right) && paused_) stepFrame();
  if (k.GetKeyDown(Key::PageDown)) seek(frame() + 600);
  // The test keeps the unsigned subtraction from wrapping in the first 600 frames.
  if (k.GetKeyDown(Key::PageUp)) seek(frame() > 600 ? frame() - 600 : 0);
  if (k.GetKeyDown(Key::Home)) seek(0);
  if (!ok()) return;
  if (!paused_ && !play_->done()) {
    // Saves up fractions of a frame: at 0.5x a step falls due every second tick, at 4x four fall
    // due in one.
    due_ += kSpeeds[speed_];
    for (; due_ >= 1 && !play_->done(); due_ -= 1) play_->step();
  }
  if (play_->done()) due_ = 0;
  showHud();
}

std::string Viewer::status() const {
  const ModeInfo* m = modeByName(r_.mode);
  std::string s =
      std::string("REPLAY  ") + (m ? m->label : "") + (r_.level ? " " + std::to_string(r_.level) : "");
  char sp[16];
  std::snprintf(sp, sizeof sp, "%g", static_cast<double>(kSpeeds[speed_]));
  s += atEnd() ? "   END" : paused_ ? "   PAUSED" : std::string("   ") + sp + "x";
  // The min shows 0:00 for a frame before the start, where the unsigned difference would wrap.
  s += "   " + clock(frame() - std::min(frame(), r_.start)) + " / " + clock(r_.end - r_.start);
  return s;
}

std::string Viewer::keysShown() const {
  if (!slot_) return "";
  using eng::Key;
  const eng::Input& in = slot_->input;
  std::string s;
  for (Key k : {Key::Left, Key::Right, Key::Down, Key::Up, Key::Space, Key::Hold, Key::Escape})
    if (in.overlayKey(k)) s += (s.empty() ? "" : "  ") + in.keyLabel(k);
  for (const eng::Touch& t : in.touches())
    if (t.phase != eng::TouchPhase::Ended) s += (s.empty() ? "" : "  ") + std::string("TOUCH");
  return s;
}

void Viewer::showHud() {
  if (!slot_) return;
  eng::World& w = *slot_;
  // Looked up by name each time because start replaces the world, and the strip goes with the old
  // one.
  eng::GameObject* hud = w.findPath("ReplayHud");
  if (!hud) {
    // Above the game's screens: made after the scene, in a root of its own.
    hud = w.CreateObject("ReplayHud");
    hud->AddComponent<eng::UIRoot>();
    eng::GameObject* top = w.CreateObject("top", hud);
    top->localPosition = {0, 604, 0};
    auto* bg = top->AddComponent<eng::UISprite>();
    bg->spriteName = "toast_bg";
    bg->width = 740;
    bg->height = 72;
    bg->setAlpha(0.85f);
    addLabel(w, top, "status", 2, 30);
    eng::GameObject* bottom = w.CreateObject("bottom", hud);
    bottom->localPosition = {0, -612, 0};
    auto* bg2 = bottom->AddComponent<eng::UISprite>();
    bg2->spriteName = "toast_bg";
    bg2->width = 740;
    bg2->height = 56;
    bg2->setAlpha(0.85f);
    addLabel(w, bottom, "keys", 0, 30);
  }
  // A screen the replay opens above the scenes (an advert, the store's question) raises itself each
  // frame; the strips go in front of it again, so what is playing and its controls stay in view.
  hud->SetAsLastSibling();
  if (auto* o = hud->FindChild("top"))
    if (auto* s = o->FindChild("status")) s->GetComponent<eng::UILabel>()->text = status();
  if (auto* o = hud->FindChild("bottom"))
    if (auto* s = o->FindChild("keys")) {
      std::string k = keysShown();
      s->GetComponent<eng::UILabel>()->text = k.empty() ? "KEYS" : k;
      s->GetComponent<eng::UILabel>()->color =
          k.empty() ? eng::Color{0.6f, 0.6f, 0.7f, 1} : eng::Color{1, 0.85f, 0.2f, 1};
    }
}

}  // namespace replay
