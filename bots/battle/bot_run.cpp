#include "bots/battle/bot_run.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "modes/battle/battle_manager.h"
#include "modes/battle/rtm_manager.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "services/net_room.h"
#include "services/network_games.h"
#include "services/service_backends.h"
#include "services/unavailable_services.h"
#include "state/vars.h"

namespace bots {
namespace {

// The handler does nothing but set this flag, and the loop reads it once a frame, so a stop lets
// the current frame finish.
std::atomic<bool> stopAsked{false};
void onSignal(int) {
  stopAsked = true;
}

// A well's text as a short fingerprint (FNV-1a, 64 bits, hex).
std::string fingerprint(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  // Sixteen hex digits, zero-padded, and the terminating null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

void printRound(const RoundRecord& r, size_t index, bool wells) {
  nlohmann::json j = {{"round", index},
                      {"won", r.won},
                      {"winCount", r.winCount},
                      {"loseCount", r.loseCount},
                      {"pointCount", r.pointCount},
                      {"frames", r.frames},
                      {"pieces", r.pieces},
                      {"misdrops", r.misdrops},
                      {"lateReactions", r.lateReactions}};
  if (wells) {
    nlohmann::json sent = nlohmann::json::array(), mirror = nlohmann::json::array();
    for (auto& s : r.sent) sent.push_back(fingerprint(s));
    for (auto& m : r.mirror) mirror.push_back(fingerprint(m));
    j["sent"] = sent;
    j["mirror"] = mirror;
  }
  std::printf("%s\n", j.dump().c_str());
  std::fflush(stdout);
}

}  // namespace

int runBattleBot(const BotRunOptions& o) {
  std::string dir = o.dataDir;
  bool tempDir = dir.empty();
  if (tempDir) {
    char tmpl[] = "/tmp/quarrow-bot-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    dir = tmpl;
  }
  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  int rc = 0;
  {
    setServiceBackendsFactory([dir, server = o.server] {
      ServiceBackends b = networkServiceBackends(dir, server, false);
      if (auto* room = dynamic_cast<NetworkRoom*>(b.rooms.get())) room->asBot = true;
      // Nobody watches the bot's adverts, and a full-screen one would hold its keys: from its third
      // trip back to the menu on, it would stand still in every round it was matched for.
      b.ads = std::make_unique<UnavailableAds>();
      return b;
    });
    platform::WorldOptions wo;
    wo.dataDir = dir;
    wo.seed =
        o.seed ? o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto w = platform::makeGameWorld(wo);
    // The first sign-in names the bot's account; later ones find it by its token.
    AdMobManager* hub = AdMobManager::Instance();
    auto* games = hub ? dynamic_cast<NetworkGames*>(hub->games()) : nullptr;
    if (!games) {
      std::fprintf(stderr, "quarrow-bot: no games service\n");
      return 1;
    }
    games->setNamePrompt(
        [name = o.name](std::function<void(std::optional<std::string>)> answer) { answer(name); });
    w->prefs->SetInt("loadGame", 1);  // no saved-game chooser for a bot
    hub->login();
    if (!w->loadSceneNow("Multi")) return 1;
    // Waiting for the opponent's answer is waiting on the network: in real seconds, however fast the
    // game runs.
    BattleBotOptions bo = o.bot;
    bo.seed = wo.seed;
    bo.giveUpAfter *= o.speed;
    bo.lastReportWait *= o.speed;
    BattleBot bot(*w, bo);
    BattleManager* b = w->Find("BattleManager")->GetComponent<BattleManager>();
    b->keepWells = o.checkMirror;
    const auto frame = std::chrono::duration<double>(1.0 / 60.0 / o.speed);
    auto next = std::chrono::steady_clock::now();
    size_t printed = 0;
    while (!bot.done() && !stopAsked) {
      bot.frame();
      w->step();
      for (const RoundRecord& r : bot.takeFinished()) printRound(r, printed++, o.checkMirror);
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
      auto now = std::chrono::steady_clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else if (now - next > std::chrono::seconds(1))
        next = now;  // far behind (a stall): do not rush to catch up
    }
    for (const RoundRecord& r : bot.takeFinished()) printRound(r, printed++, o.checkMirror);
    // Leaves the room so the opponent hears of it at once, and lets that go out.
    if (eng::GameObject* rtm = w->Find("RTMManager"))
      if (auto* m = rtm->GetComponent<RTMManager>()) m->leaveRoom();
    for (int i = 0; i < 10; ++i) {
      w->step();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    setServiceBackendsFactory(nullptr);
  }
  if (tempDir) std::filesystem::remove_all(dir);
  return rc;
}

}  // namespace bots
