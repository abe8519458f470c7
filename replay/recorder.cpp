/*
 * Records games as they are played, by hanging on the world's hooks and on the room and service
 * taps. Loading a mode's scene opens a visit, whose head holds the starting state; from then on
 * inputs, screen changes and outside answers are pushed as events stamped with a frame number
 * counted from that load. One visit can hold several games, each written out when it ends or is
 * left. make joins the head, the events up to the end and a digest of the play into a Replay, so
 * it must run while the world still shows that end.
 */
#include "replay/recorder.h"

#include "core/play_core.h"
#include "engine/log.h"
#include "replay/final_state.h"
#include "replay/replay_modes.h"
#include "services/ad_mob_manager.h"
#include "services/house_ads.h"
#include "services/sandbox_store.h"
#include "services/scripted_services.h"
#include "state/vars.h"
#include "state/vars_fields.h"

namespace replay {

using json = nlohmann::json;

namespace {

// The hub's stand-ins as they stand: which kinds, and what they have loaded.
ServicesUsed servicesOf(AdMobManager* hub) {
  ServicesUsed u;
  // No hub yet: the scene makes one as the replay's will, from the same choice of stand-ins.
  if (!hub) return u;
  u.known = true;
  AdsService* ads = hub->ads();
  StoreService* store = hub->store();
  auto* house = dynamic_cast<HouseAds*>(ads);
  u.ads = dynamic_cast<ScriptedAds*>(ads) ? "scripted" : house ? "house" : "none";
  auto* sandbox = dynamic_cast<SandboxStore*>(store);
  u.store = dynamic_cast<ScriptedStore*>(store) ? "scripted" : sandbox ? "sandbox" : "none";
  if (sandbox) {
    u.autoBuy = sandbox->autoConfirm;
    u.prices = sandbox->prices();
  }
  u.products = {hub->productId1, hub->productId2, hub->productId3};
  // Texts that go into a replay are cut to a fixed length, here 128 bytes each.
  for (auto* t : {&u.products, &u.prices})
    for (auto& x : *t) x = x.substr(0, 128);
  u.hubStarted = hub->isInit;
  u.rewardLoaded = ads->isRewardLoaded();
  u.interstitialLoaded = ads->isInterstitialLoaded();
  if (house) u.house = house->state();
  return u;
}

Event marker(Event::Kind k, uint32_t frame, bool on) {
  Event e;
  e.kind = k;
  e.frame = frame;
  e.on = on;
  return e;
}

}  // namespace

// The hooks and taps hold a pointer to this object, so the destructor clears them and needs the
// world to be still alive. They are replaced, not chained: a second recorder on the same world
// would silence the first.
Recorder::Recorder(eng::World& w, std::string folder, RecorderOptions o)
    : w_(w), library_(std::move(folder)), o_(std::move(o)) {
  w_.sceneLeaving = [this](const std::string&) { sceneLeaving(); };
  w_.beforeSceneLoad = [this](const std::string& name) { sceneLoading(name); };
  w_.afterSnapshot = [this] { frame(); };
  w_.onAppPause = [this](bool paused) {
    // The visit goes on after a pause; a later write for the same game saves again under the same
    // id.
    if (paused && visit_ && !visit_->over) write(make(framesDone(), "left"));
  };
  w_.onAppQuit = [this] { sceneLeaving(); };
  w_.input.setTapping(true);
  setRoomTapSink(this);
  setServiceTapSink(this);
}

Recorder::~Recorder() {
  setRoomTapSink(nullptr);
  setServiceTapSink(nullptr);
  w_.input.setTapping(false);
  w_.sceneLeaving = nullptr;
  w_.beforeSceneLoad = nullptr;
  w_.afterSnapshot = nullptr;
  w_.onAppPause = nullptr;
  w_.onAppQuit = nullptr;
}

// With base 100 and a frame count of 103 this gives 3 inside a step and 4 between steps, while
// framesDone gives 3 in both cases.
uint32_t Recorder::frameNow() const {
  // Between frames, what happens belongs to the next one.
  uint64_t f = w_.frameCount() - visit_->base + (w_.stepping() ? 0 : 1);
  return static_cast<uint32_t>(std::min<uint64_t>(f, kMaxFrames));
}

uint32_t Recorder::framesDone() const {
  return static_cast<uint32_t>(std::min<uint64_t>(w_.frameCount() - visit_->base, kMaxFrames));
}

void Recorder::sceneLeaving() {
  if (!visit_) return;
  // The frame being played when the scene goes is the last one.
  if (!visit_->over) write(make(framesDone(), "left"));
  visit_.reset();
}

// The head is filled before the scene loads because Playback restores these values first and then
// loads the scene itself. A scene that belongs to no mode opens no visit, and without one the
// hooks and taps record nothing.
void Recorder::sceneLoading(const std::string& name) {
  const ModeInfo* m = modeByScene(name);
  if (!m) return;
  Visit v;
  Replay& h = v.head;
  h.rules = kRulesVersion;
  h.mode = m->name;
  h.scene = m->scene;
  h.random = w_.random.state();
  h.clock = w_.nowMicros();
  h.frame0 = w_.frameCount();
  h.screenWidth = w_.screenWidth;
  h.screenHeight = w_.screenHeight;
  h.devKeys = w_.devKeys;
  // Never Instance(): that would make the hub, and a run that records must play as one that does not.
  AdMobManager* hub = AdMobManager::_instance.get();
  h.signedIn = hub && hub->games() && hub->games()->isAuthenticated();
  if (h.signedIn) h.playerName = hub->games()->playerDisplayName().substr(0, 128);
  h.services = servicesOf(hub);
  json vars = json::object();
  for (auto& f : varFields())
    if (f.settable) vars[f.name] = f.get();
  h.vars = vars;
  h.prefs = w_.prefs ? w_.prefs->toJson() : json::object();
  h.hand = Vars::hand == 1 ? 1 : 0;
  h.ghost = w_.prefs && w_.prefs->GetInt("ghost") == 1;
  h.holdKey = w_.input.keyLabel(eng::Key::Hold).substr(0, 32);
  v.base = w_.frameCount();
  v.width = w_.screenWidth;
  v.height = w_.screenHeight;
  visit_ = std::move(v);
  beginGame(0);
}

// Events and the frame base are kept from the scene's load, since a later game can only be reached
// by playing the earlier ones again; start marks where this one begins. The new id keeps its file
// apart from the previous game's.
void Recorder::beginGame(uint32_t start) {
  visit_->over = false;
  visit_->head.start = start;
  visit_->id = o_.writeFiles ? library_.newId() : "";
  visit_->level = 0;
}

// Once full, a visit stays full: taking a later event after one was dropped would leave a gap.
// frameNow stops at kMaxFrames, so the test on the frame catches a visit that runs too long.
void Recorder::push(Event e) {
  if (visit_->full) return;
  if (visit_->events.size() >= kMaxEvents || e.frame >= kMaxFrames) {
    eng::Log("replay: the game is longer than a replay holds; the rest is not recorded");
    visit_->full = true;
    return;
  }
  visit_->events.push_back(std::move(e));
}

// The controller is searched for again only when the remembered one is gone or inactive. Needs an
// open visit.
PlayCore* Recorder::core() {
  PlayCore* c = visit_->core.get();
  if (!c || !c->gameObject || !c->gameObject->activeInHierarchy()) {
    c = modeController(w_);
    visit_->core = c;
  }
  return c;
}

void Recorder::frame() {
  if (!visit_) return;
  uint32_t f = frameNow();
  for (auto& a : w_.input.takeArrivals()) {
    Event e;
    e.frame = f;
    e.input = std::move(a);
    push(std::move(e));
  }
  bool overlay = w_.input.overlaid();
  if (overlay != visit_->overlay) {
    visit_->overlay = overlay;
    push(marker(Event::Overlay, f, overlay));
  }
  const AdMobManager* hub = AdMobManager::_instance.get();
  bool advert = hub && hub->interstitialOnScreen;
  if (advert != visit_->advert) {
    visit_->advert = advert;
    push(marker(Event::Advert, f, advert));
  }
  if (w_.screenWidth != visit_->width || w_.screenHeight != visit_->height) {
    // A resized window: touches are measured on the new screen from here on.
    visit_->width = w_.screenWidth;
    visit_->height = w_.screenHeight;
    Event e = marker(Event::Screen, f, false);
    e.width = w_.screenWidth;
    e.height = w_.screenHeight;
    push(std::move(e));
  }
  // The state as the last frame left it.
  PlayCore* c = core();
  // In frame 1 no frame has been finished yet, so there is no state to judge.
  if (!c || f < 2) return;
  // Read until it is nonzero and then kept, so a stage number that changes later in the game does
  // not alter the recorded level.
  if (!visit_->over && visit_->level == 0) {
    json lv = controllerField(*c, "stageNum");
    visit_->level = lv.is_number_integer() ? lv.get<int>() : 0;
  }
  bool ended = gameOver(*c);
  if (ended && !visit_->over) {
    visit_->over = true;
    // The ending is seen one frame late: noticed in frame 500, it was made by frame 499, which
    // becomes the replay's end.
    write(make(f - 1, resultOf(*c, visit_->head.mode)));
  } else if (!ended && visit_->over && !c->gameEnd) {
    // Needs gameEnd cleared as well, so a result panel that is merely hidden does not start a new
    // game.
    beginGame(f - 1);
  }
}

void Recorder::roomEvent(const RoomRecord& r) {
  if (!visit_) return;
  Event e = marker(Event::Room, frameNow(), false);
  e.room = r;
  e.between = !w_.stepping();
  push(std::move(e));
}

void Recorder::serviceAnswer(const ServiceRecord& r) {
  if (!visit_) return;
  Event e = marker(Event::Service, frameNow(), false);
  e.service = r;
  e.service.name = r.name.substr(0, 128);
  // Playback gives a between answer straight away, before the step, and posts the others to the
  // inbox for delivery within it. A polled answer counts as between even when it comes during a
  // step.
  e.between = r.polled || !w_.stepping();
  push(std::move(e));
}

Replay Recorder::make(uint32_t end, const std::string& result) const {
  Replay r = visit_->head;
  // A replay covers at least one frame after its start: start 0 and end 0 give an end of 1.
  r.end = std::max<uint32_t>(end, r.start + 1);
  // Later events are dropped, except room events that came between the last frame and the next.
  // With an end of 499 those carry frame 500, and Playback plays them after its last step.
  for (const Event& e : visit_->events)
    if (e.frame <= r.end || (e.frame == r.end + 1 && e.kind == Event::Room && e.between))
      r.events.push_back(e);
  const ModeInfo* m = modeByName(r.mode);
  // A level that was never read is still 0 and is moved into the mode's range too.
  r.level = std::clamp(visit_->level, m->minLevel, m->maxLevel);
  // Taken from the world as it stands now, not from the events; Playback compares its own play
  // with this digest.
  json play = playState(w_, r.mode);
  r.score = play.value("score", 0);
  r.result = result;
  r.date = o_.wallClock ? o_.wallClock() : 0;
  r.digest = digest(play);
  return r;
}

std::optional<Replay> Recorder::current() const {
  if (!visit_) return std::nullopt;
  return make(framesDone(), visit_->over ? "over" : "left");
}

void Recorder::write(const Replay& r) {
  // The callback gets the replay even when no files are written; a failed save is only logged and
  // the game goes on.
  if (o_.written) o_.written(r);
  if (!o_.writeFiles) return;
  std::string why;
  if (!library_.save(visit_->id, r, why)) eng::Warn("replay: " + why);
}

}  // namespace replay
