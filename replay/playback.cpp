#include "replay/playback.h"

#include "engine/log.h"
#include "replay/final_state.h"
#include "replay/replay_modes.h"
#include "services/ad_mob_manager.h"
#include "services/house_ads.h"
#include "services/room_tap.h"
#include "services/sandbox_store.h"
#include "services/scripted_services.h"
#include "services/unavailable_services.h"
#include "state/vars_fields.h"

namespace replay {

using json = nlohmann::json;

std::string refusal(const Replay& r) {
  if (r.rules != kRulesVersion)
    return "this replay was recorded by a build with other rules (version " + std::to_string(r.rules) +
           "; this build plays version " + std::to_string(kRulesVersion) + "), so it is not played";
  return "";
}

ServiceBackends playbackServiceBackends(const ServicesUsed& u) {
  ServiceBackends b = scriptedServiceBackends();
  b.rooms = std::make_unique<PlaybackRoom>();
  if (!u.known) return b;
  b.config.productIds = u.products;
  b.config.prices = u.prices;
  if (u.ads == "house")
    b.ads = std::make_unique<HouseAds>();
  else if (u.ads == "none")
    b.ads = std::make_unique<UnavailableAds>();
  if (u.store == "sandbox") {
    auto store = std::make_unique<SandboxStore>(u.prices);
    store->autoConfirm = u.autoBuy;
    b.store = std::move(store);
  } else if (u.store == "none") {
    b.store = std::make_unique<UnavailableStore>();
  }
  return b;
}

ServiceBackendsFactory playbackServices(const Replay& r) {
  return [u = r.services] { return playbackServiceBackends(u); };
}

namespace {

// A recorded answer given again to the hub's stand-ins, as the harness or the service gave it.
void playServiceAnswer(const ServiceRecord& r) {
  AdMobManager* hub = AdMobManager::Instance();
  if (!hub) return;
  auto* ads = dynamic_cast<ScriptedAds*>(hub->ads());
  auto* store = dynamic_cast<ScriptedStore*>(hub->store());
  auto* games = dynamic_cast<ScriptedGames*>(hub->games());
  std::string why;
  switch (r.kind) {
    case ServiceRecord::RewardLoaded:
      if (ads) why = ads->answerReward("loaded");
      break;
    case ServiceRecord::Rewarded:
      if (ads) why = ads->answerReward("rewarded");
      break;
    case ServiceRecord::RewardClosed:
      if (ads) why = ads->answerReward("closed");
      break;
    case ServiceRecord::InterstitialLoaded:
      if (ads) why = ads->answerInterstitial("loaded");
      break;
    case ServiceRecord::InterstitialFailed:
      if (ads) why = ads->answerInterstitial("failed");
      break;
    case ServiceRecord::InterstitialClosed:
      if (ads) why = ads->answerInterstitial("closed");
      break;
    case ServiceRecord::PurchaseMade:
    case ServiceRecord::PurchaseFailed:
      if (store) why = store->answerPurchase(r.kind == ServiceRecord::PurchaseMade);
      break;
    case ServiceRecord::SignedIn:
    case ServiceRecord::SignInRefused:
      if (games) why = games->answerSignIn(r.kind == ServiceRecord::SignedIn, r.name);
      break;
    case ServiceRecord::SignedOut:
      if (games) games->signOut();
      break;
  }
  // The replay has gone another way than the recorded game; its digest will say so.
  if (!why.empty()) eng::Log("replay: a recorded service answer does not fit: " + why);
}

}  // namespace

void Playback::startServices() {
  const ServicesUsed& u = r_.services;
  AdMobManager* hub = AdMobManager::Instance();
  if (!u.known || !hub) return;
  // The recorded hub had started before the scene (on the title): so does this one, and its adverts
  // are loaded as the recorded ones were.
  if (u.hubStarted) hub->Init();
  if (auto* house = dynamic_cast<HouseAds*>(hub->ads())) {
    house->restore(u.house);
  } else if (auto* ads = dynamic_cast<ScriptedAds*>(hub->ads())) {
    if (u.rewardLoaded) ads->answerReward("loaded");
    if (u.interstitialLoaded) ads->answerInterstitial("loaded");
  }
}

Playback::Playback(eng::World& w, Replay r) : w_(w), r_(std::move(r)) {
  why_ = refusal(r_);
  if (!ok()) return;
  w_.screenWidth = r_.screenWidth;
  w_.screenHeight = r_.screenHeight;
  w_.devKeys = r_.devKeys;
  // The player's own preferences are never touched: the recorded ones live in memory.
  w_.prefs = std::make_unique<eng::PrefStore>();
  for (auto& [k, v] : r_.prefs.items()) {
    if (v.is_string())
      w_.prefs->SetString(k, v.get<std::string>());
    else
      w_.prefs->SetInt(k, v.get<int>());
  }
  for (auto& f : varFields()) {
    auto it = r_.vars.find(f.name);
    if (it == r_.vars.end() || !f.settable) continue;
    if (std::string err = f.set(*it); !err.empty()) {
      why_ = std::string("the shared state's ") + f.name + " is wrong: " + err;
      return;
    }
  }
  // Only the game's own scene: whatever the recorded game went to next is not played.
  w_.setBuildScenes({r_.scene});
  w_.onSceneUnavailable = nullptr;
  w_.input.forceOverlay(0);
  if (AdMobManager* hub = AdMobManager::Instance())
    if (auto* g = dynamic_cast<ScriptedGames*>(hub->games())) {
      g->authenticated = r_.signedIn;
      if (!r_.playerName.empty()) g->playerName = r_.playerName;
    }
  w_.random.setState(r_.random);
  w_.startAt(r_.clock, r_.frame0);
  startServices();
  if (!w_.loadSceneNow(r_.scene)) {
    why_ = "the scene " + r_.scene + " did not load";
    return;
  }
  w_.sceneLeaving = [this](const std::string&) {
    if (!left_) left_ = finalState(w_, r_.mode);
  };
}

Playback::~Playback() {
  w_.sceneLeaving = nullptr;
  w_.input.forceOverlay(-1);
}

void Playback::step() {
  if (done()) return;
  ++frame_;
  for (; next_ < r_.events.size() && r_.events[next_].frame <= frame_; ++next_) {
    const Event& e = r_.events[next_];
    switch (e.kind) {
      case Event::Input:
        w_.input.replay(e.input);
        break;
      case Event::Overlay:
        w_.input.forceOverlay(e.on ? 1 : 0);
        break;
      case Event::Advert:
        if (AdMobManager* hub = e.on ? AdMobManager::Instance() : AdMobManager::_instance.get())
          hub->interstitialOnScreen = e.on;
        break;
      case Event::Screen:
        w_.screenWidth = e.width;
        w_.screenHeight = e.height;
        break;
      case Event::Service:
        if (e.between)
          playServiceAnswer(e.service);
        else
          w_.inbox->post([rec = e.service] { playServiceAnswer(rec); });
        break;
      case Event::Room:
        if (e.between) {
          if (PlaybackRoom* room = PlaybackRoom::active()) room->play(e.room);
        } else {
          // At the frame's delivery of outside answers, where the room's events came.
          w_.inbox->post([rec = e.room] {
            if (PlaybackRoom* room = PlaybackRoom::active()) room->play(rec);
          });
        }
        break;
    }
  }
  w_.step();
  // The room's words between the last frame and the look at the result are part of the game.
  if (frame_ == r_.end)
    for (; next_ < r_.events.size(); ++next_)
      if (const Event& e = r_.events[next_]; e.kind == Event::Room && e.between)
        if (PlaybackRoom* room = PlaybackRoom::active()) room->play(e.room);
}

json Playback::result() {
  json j = left_ ? *left_ : finalState(w_, r_.mode);
  json play = j;
  // The digest covers the play only, as the recorder took it.
  for (const char* k : {"counters", "vars", "prefs"}) play.erase(k);
  j["frames"] = frame_;
  j["matches"] = digest(play) == r_.digest;
  return j;
}

}  // namespace replay
