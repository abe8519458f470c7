// The harness's answers of the scripted outside services: signin, signout, scores, saved, ads and store.
#include <fstream>
#include <iterator>
#include "engine/number_text.h"

#include "app/harness.h"
#include "app/harness_args.h"
#include "engine/file_text.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "services/network_games.h"
#include "services/screens/saved_game_chooser.h"
#include "services/scripted_services.h"

namespace harness {
namespace {

using Args = std::vector<std::string>;

// The hub's stand-ins, when they are the scripted ones.
ScriptedGames* scriptedGames(std::string& error) {
  // A missing hub, a hub without a games service and one of another class all end as a null
  // pointer with the error set. On success the error text is left untouched.
  AdMobManager* hub = AdMobManager::Instance();
  auto* g = hub ? dynamic_cast<ScriptedGames*>(hub->games()) : nullptr;
  if (!g) error = "the games service is not the scripted one";
  return g;
}

// Same contract as scriptedGames: a null result comes with an error text for the command to
// return.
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

// Returns the usage text for anything but a single ok or fail. The flag is written only when the
// returned text is empty.
std::string okOrFail(const Args& a, const char* usage, bool& ok) {
  if (a.size() != 1 || (a[0] != "ok" && a[0] != "fail")) return usage;
  ok = a[0] == "ok";
  return "";
}

std::string cmdSignin(Context&, const Args& a) {
  const char* usage = "signin ok [NAME]|fail";
  // A name belongs to a successful sign-in only, so fail with a second argument is refused.
  if (a.empty() || a.size() > 2 || (a[0] != "ok" && a[0] != "fail") || (a[0] == "fail" && a.size() > 1))
    return usage;
  bool ok = a[0] == "ok";
  std::string name = a.size() > 1 ? a[1] : "";
  // A name with blanks comes as a JSON string.
  if (!name.empty() && name[0] == '"') {
    nlohmann::json j = nlohmann::json::parse(name, nullptr, false);
    if (!j.is_string()) return usage;
    name = j.get<std::string>();
  }
  AdMobManager* hub = AdMobManager::Instance();
  // The networked service is tried first, because scriptedGames would report it as an error. Both
  // answer in the same way: an empty text means done, anything else is the reason it was refused.
  if (auto* net = hub ? dynamic_cast<NetworkGames*>(hub->games()) : nullptr) {
    std::string why = net->answerSignIn(ok, name);
    return why.empty() ? "" : "signin: " + why;
  }
  std::string error;
  ScriptedGames* g = scriptedGames(error);
  if (!g) return error;
  std::string why = g->answerSignIn(ok, name);
  return why.empty() ? "" : "signin: " + why;
}

std::string cmdScores(Context&, const Args& a) {
  const char* usage = "scores add BOARD NAME SCORE | scores post BOARD SCORE";
  // The argument count tells the two forms apart. In both the board is a[1] and the score comes
  // last, which the code below relies on.
  const bool add = a.size() == 4 && a[0] == "add", post = a.size() == 3 && a[0] == "post";
  if (!add && !post) return usage;
  const std::optional<long long> read = wholeNumber<long long>(a.back());
  if (!read) return usage;
  const long long score = *read;
  AdMobManager* hub = AdMobManager::Instance();
  if (auto* net = hub ? dynamic_cast<NetworkGames*>(hub->games()) : nullptr) {
    // The real service keeps only its own players' scores: another player is another data folder.
    if (add) return "scores add: only the scripted games service holds scores of made-up players";
    if (!net->isAuthenticated()) return "scores post: the player is not signed in";
    net->postScore(ServiceCall{"scores", {a[1], score}}, a[1], score);
    return "";
  }
  std::string error;
  ScriptedGames* g = scriptedGames(error);
  if (!g) return error;
  // Adding a made-up player's score needs no sign-in. Posting is done as the player, so it needs
  // one here just as with the networked service.
  if (add)
    g->addScore(a[1], a[2], score);
  else if (!g->authenticated)
    return "scores post: the player is not signed in";
  else
    g->postScore(ServiceCall{"scores", {a[1], score}}, a[1], score);
  return "";
}

// Two lowercase digits a byte, the high half first: 63 gives 3 from the shift and 15 from the
// mask, so 3f.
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
  // put and get work on the store of the scripted games service, so they need it. pick and cancel
  // act on the chooser in the scene and skip that check.
  if (a[0] == "put" || a[0] == "get") {
    std::string error;
    ScriptedGames* g = scriptedGames(error);
    if (!g) return error;
    if (a[0] == "put") {
      std::string file;
      if (a.size() != 2 || !parseFile(a[1], file)) return usage;
      // A saved game's record is small; the cap keeps a wrong file from filling memory.
      eng::FileText f = eng::readFileText(file, 1 << 20);
      if (f.state != eng::FileText::Read) return "saved put: cannot read " + file;
      std::vector<uint8_t> data(f.bytes.begin(), f.bytes.end());
      // The name is fixed, so each put addresses the same saved game whatever the file is called.
      g->putSavedGame("SAVE_GAME", data);
      return "";
    }
    if (a.size() != 1) return usage;
    auto it = g->savedGames.find(g->lastCommitted);
    // Nothing committed yet, or a committed name that is no longer in the map, is a normal answer
    // of null and not an error, so the script goes on.
    if (g->lastCommitted.empty() || it == g->savedGames.end()) {
      c.answer(nullptr);
      return "";
    }
    const auto& info = it->second.info;
    nlohmann::ordered_json j;
    j["name"] = info.name;
    j["description"] = info.description;
    // Two numbers in braces become a JSON array, so a cover of 640 by 360 reads [640,360].
    j["cover"] = {info.cover.width, info.cover.height};
    j["data_hex"] = hex(it->second.data);
    c.answerOrdered(j);
    return "";
  }
  if (a[0] == "pick" || a[0] == "cancel") {
    if (a.size() != 1) return usage;
    // The chooser is looked up by its panel's name at each call, since it is there only while the
    // game shows it.
    eng::GameObject* panel = c.world.Find("SavedGamesPanel");
    auto* chooser = panel ? panel->GetComponent<SavedGameChooser>() : nullptr;
    if (!chooser) return "saved " + a[0] + ": no saved-game chooser is open";
    if (a[0] == "cancel") {
      chooser->cancel();
      return "";
    }
    // A false result means there was no saved game to pick, which is reported as an error.
    return chooser->pickShown() ? "" : "saved pick: the chooser shows no saved game";
  }
  return usage;
}

std::string cmdWheel(Context& c, const Args& a) {
  if (a.size() != 1) return "wheel NOTCHES";
  try {
    size_t used = 0;
    // stof stops at the first character it cannot use, so 2x would pass as 2 without the length
    // test below. It throws when there is no number or one out of range, and the handler turns
    // that into the usage text.
    float n = std::stof(a[0], &used);
    if (used != a[0].size()) return "wheel NOTCHES";
    c.world.input.wheelEvent(n);
  } catch (const std::exception&) {
    return "wheel NOTCHES";
  }
  return "";
}

std::string cmdSignout(Context&, const Args& a) {
  if (!a.empty()) return "signout takes no argument";
  AdMobManager* hub = AdMobManager::Instance();
  if (!hub) return "no services hub";
  // Goes through the general games interface without a cast, so it works with the networked
  // service as well as the scripted one.
  hub->games()->signOut();
  return "";
}

std::string cmdAds(Context&, const Args& a) {
  const char* usage = "ads interstitial loaded|failed|closed, or ads reward loaded|rewarded|closed";
  if (a.size() != 2 || (a[0] != "interstitial" && a[0] != "reward")) return usage;
  std::string error;
  ScriptedAds* ads = scriptedAds(error);
  if (!ads) return error;
  // Only the kind of advert is checked above. The word in a[1] is passed on as it stands, and a
  // non-empty text from the service becomes the error.
  std::string why = a[0] == "interstitial" ? ads->answerInterstitial(a[1]) : ads->answerReward(a[1]);
  return why.empty() ? "" : "ads " + a[0] + " " + a[1] + ": " + why;
}

std::string cmdStore(Context&, const Args& a) {
  bool ok = false;
  // The arguments are checked before the store is looked up, so a mistyped command gets the usage
  // text whichever store is in use.
  if (std::string e = okOrFail(a, "store ok|fail", ok); !e.empty()) return e;
  std::string error;
  ScriptedStore* s = scriptedStore(error);
  if (!s) return error;
  std::string why = s->answerPurchase(ok);
  return why.empty() ? "" : "store: " + why;
}

// run searches the registered commands before its list of later ones, so registering signin,
// signout, ads and store here is what ends their "not available yet" answer.
const bool registered = [] {
  registerCommand("signin", cmdSignin);
  registerCommand("signout", cmdSignout);
  registerCommand("scores", cmdScores);
  registerCommand("saved", cmdSaved);
  registerCommand("wheel", cmdWheel);
  registerCommand("ads", cmdAds);
  registerCommand("store", cmdStore);
  return true;
}();

}  // namespace
}  // namespace harness
