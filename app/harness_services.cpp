// The harness's answers of the scripted outside services: signin, signout, ads and store.
#include "app/harness.h"
#include "services/ad_mob_manager.h"
#include "services/scripted_services.h"

namespace harness {
namespace {

using Args = std::vector<std::string>;

// The hub's stand-ins, when they are the scripted ones.
ScriptedGames* scriptedGames(std::string& error) {
  AdMobManager* hub = AdMobManager::Instance();
  auto* g = hub ? dynamic_cast<ScriptedGames*>(hub->games()) : nullptr;
  if (!g) error = "the games service is not the scripted one";
  return g;
}

ScriptedAds* scriptedAds(std::string& error) {
  AdMobManager* hub = AdMobManager::Instance();
  auto* a = hub ? dynamic_cast<ScriptedAds*>(hub->ads()) : nullptr;
  if (!a) error = "the advert service is not the scripted one";
  return a;
}

ScriptedStore* scriptedStore(std::string& error) {
  AdMobManager* hub = AdMobManager::Instance();
  auto* s = hub ? dynamic_cast<ScriptedStore*>(hub->store()) : nullptr;
  if (!s) error = "the store is not the scripted one";
  return s;
}

std::string okOrFail(const Args& a, const char* usage, bool& ok) {
  if (a.size() != 1 || (a[0] != "ok" && a[0] != "fail")) return usage;
  ok = a[0] == "ok";
  return "";
}

std::string cmdSignin(Context&, const Args& a) {
  bool ok = false;
  if (std::string e = okOrFail(a, "signin ok|fail", ok); !e.empty()) return e;
  std::string error;
  ScriptedGames* g = scriptedGames(error);
  if (!g) return error;
  std::string why = g->answerSignIn(ok);
  return why.empty() ? "" : "signin: " + why;
}

std::string cmdSignout(Context&, const Args& a) {
  if (!a.empty()) return "signout takes no argument";
  std::string error;
  ScriptedGames* g = scriptedGames(error);
  if (!g) return error;
  g->signOut();
  return "";
}

std::string cmdAds(Context&, const Args& a) {
  const char* usage = "ads interstitial loaded|failed|closed, or ads reward loaded|rewarded|closed";
  if (a.size() != 2 || (a[0] != "interstitial" && a[0] != "reward")) return usage;
  std::string error;
  ScriptedAds* ads = scriptedAds(error);
  if (!ads) return error;
  std::string why = a[0] == "interstitial" ? ads->answerInterstitial(a[1]) : ads->answerReward(a[1]);
  return why.empty() ? "" : "ads " + a[0] + " " + a[1] + ": " + why;
}

std::string cmdStore(Context&, const Args& a) {
  bool ok = false;
  if (std::string e = okOrFail(a, "store ok|fail", ok); !e.empty()) return e;
  std::string error;
  ScriptedStore* s = scriptedStore(error);
  if (!s) return error;
  std::string why = s->answerPurchase(ok);
  return why.empty() ? "" : "store: " + why;
}

const bool registered = [] {
  registerCommand("signin", cmdSignin);
  registerCommand("signout", cmdSignout);
  registerCommand("ads", cmdAds);
  registerCommand("store", cmdStore);
  return true;
}();

}  // namespace
}  // namespace harness
