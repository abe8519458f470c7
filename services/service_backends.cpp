/*
 * Puts together the set of services a hub talks to, in scripted, unavailable, desktop and
 * networked forms. makeServiceBackends picks one when a hub needs it: a factory set beforehand
 * wins, then the recording state of the world decides. The networked set is the desktop set with
 * its own games service and rooms added.
 */
#include "services/service_backends.h"

#include "engine/world.h"
#include "services/house_ads.h"
#include "services/net_room.h"
#include "services/network_games.h"
#include "services/sandbox_store.h"
#include "services/scripted_room.h"
#include "services/scripted_services.h"
#include "services/unavailable_room.h"
#include "services/unavailable_services.h"

namespace {
// Built on first use, so a factory can be set even while other files' globals are still being
// initialised.
ServiceBackendsFactory& factory() {
  static ServiceBackendsFactory f;
  return f;
}
}  // namespace

ServiceBackends scriptedServiceBackends() {
  ServiceBackends b;
  auto games = std::make_unique<ScriptedGames>();
  // Only positive totals go into the map, since an id missing there counts as one-shot. Index 13,
  // "achievement_line1x30", is entered with 30; index 12 gives 0 and is left out.
  for (size_t i = 0; i < b.config.achivementIds.size(); ++i)
    if (int total = ServiceConfig::incrementTotal(i); total > 0)
      games->incrementTotals[b.config.achivementIds[i]] = total;
  b.games = std::move(games);
  b.ads = std::make_unique<ScriptedAds>();
  b.store = std::make_unique<ScriptedStore>();
  b.rooms = std::make_unique<ScriptedRoom>();
  return b;
}

ServiceBackends unavailableServiceBackends() {
  ServiceBackends b;
  b.games = std::make_unique<UnavailableGames>();
  b.ads = std::make_unique<UnavailableAds>();
  b.store = std::make_unique<UnavailableStore>();
  b.rooms = std::make_unique<UnavailableRooms>();
  b.config = loadServiceConfig(defaultServiceConfigPath());
  return b;
}

ServiceBackends desktopServiceBackends(std::unique_ptr<GamesService> games) {
  return desktopServiceBackends(std::move(games), loadServiceConfig(defaultServiceConfigPath()));
}

// Leaves rooms null; networkServiceBackends fills it in afterwards.
ServiceBackends desktopServiceBackends(std::unique_ptr<GamesService> games, ServiceConfig config) {
  ServiceBackends b;
  b.config = std::move(config);
  b.games = std::move(games);
  if (b.config.houseAds)
    b.ads = std::make_unique<HouseAds>();
  else
    b.ads = std::make_unique<UnavailableAds>();
  b.store = std::make_unique<SandboxStore>(b.config.prices);
  return b;
}

ServiceBackends networkServiceBackends(const std::string& dataDir, const std::string& server,
                                       bool readSettings) {
  ServiceConfig config = readSettings ? loadServiceConfig(defaultServiceConfigPath()) : ServiceConfig{};
  NetworkGamesOptions o;
  o.dataDir = dataDir;
  o.server = server.empty() ? config.server : server;
  // Copied, not moved, because config is still needed for the desktop set below.
  o.ids = config;
  if (eng::hasWorld()) o.inbox = eng::world().inbox;
  auto games = std::make_unique<NetworkGames>(std::move(o));
  // Taken before the pointer is moved away. The move changes the owner and not the object's
  // address, so g stays valid for the room while b.games lives.
  NetworkGames& g = *games;
  ServiceBackends b = desktopServiceBackends(std::move(games), std::move(config));
  b.rooms = std::make_unique<NetworkRoom>(g);
  return b;
}

void setServiceBackendsFactory(ServiceBackendsFactory f) {
  factory() = std::move(f);
}

ServiceBackendsFactory serviceBackendsFactory() {
  return factory();
}

ServiceBackends makeServiceBackends() {
  if (factory()) return factory()();
  if (eng::hasWorld() && eng::world().recordEvents) return scriptedServiceBackends();
  return desktopServiceBackends(std::make_unique<UnavailableGames>());
}
