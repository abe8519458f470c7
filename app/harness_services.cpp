// The harness's answers of the scripted outside services: signin, signout, scores, saved, ads and store.
#include <fstream>
#include <iterator>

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
  const char* usage = "signin ok [NAME]|fail";
  if (a.empty() || a.size() > 2 || (a[0] != "ok" && a[0] != "fail") || (a[0] == "fail" && a.size() > 1))
    return usage;
  bool ok = a[0] == "ok";
  std::string name = a.size() > 1 ? a[1] : "";
  std::string error;
  ScriptedGames* g = scriptedGames(error);
  if (!g) return error;
  std::string why = g->answerSignIn(ok, name);
  return why.empty() ? "" : "signin: " + why;
}

std::string cmdScores(Context&, const Args& a) {
  const char* usage = "scores add BOARD NAME SCORE";
  if (a.size() != 4 || a[0] != "add") return usage;
  long long score = 0;
  try {
    size_t used = 0;
    score = std::stoll(a[3], &used);
    if (used != a[3].size()) return usage;
  } catch (const std::exception&) {
    return usage;
  }
  std::string error;
  ScriptedGames* g = scriptedGames(error);
  if (!g) return error;
  g->addScore(a[1], a[2], score);
  return "";
}

std::string hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string cmdSaved(Context& c, const Args& a) {
  const char* usage = "saved put FILE | saved get | saved pick | saved cancel";
  if (a.empty()) return usage;
  if (a[0] == "put" || a[0] == "get") {
    std::string error;
    ScriptedGames* g = scriptedGames(error);
    if (!g) return error;
    if (a[0] == "put") {
      if (a.size() != 2) return usage;
      std::ifstream in(a[1], std::ios::binary);
      if (!in) return "saved put: cannot read " + a[1];
      std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      g->putSavedGame("SAVE_GAME", data);
      return "";
    }
    if (a.size() != 1) return usage;
    auto it = g->savedGames.find(g->lastCommitted);
    if (g->lastCommitted.empty() || it == g->savedGames.end()) {
      c.answer(nullptr);
      return "";
    }
    const auto& info = it->second.info;
    nlohmann::ordered_json j;
    j["name"] = info.name;
    j["description"] = info.description;
    j["cover"] = {info.cover.width, info.cover.height};
    j["data_hex"] = hex(it->second.data);
    c.answerOrdered(j);
    return "";
  }
  return usage;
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
  registerCommand("scores", cmdScores);
  registerCommand("saved", cmdSaved);
  registerCommand("ads", cmdAds);
  registerCommand("store", cmdStore);
  return true;
}();

}  // namespace
}  // namespace harness
