#pragma once
// The outside services the hub talks to, and which stand-ins a run gets: the scripted ones (they
// record every call and answer from the harness's signin, ads and store commands), the desktop's own
// (house adverts, the sandbox store) or the "unavailable" ones (they answer at once: no sign-in, no
// advert, no sale).
#include <functional>
#include <memory>

#include "services/ads_service.h"
#include "services/games_service.h"
#include "services/room_service.h"
#include "services/service_config.h"
#include "services/store_service.h"

struct ServiceBackends {
  std::unique_ptr<GamesService> games;
  std::unique_ptr<AdsService> ads;
  std::unique_ptr<StoreService> store;
  std::unique_ptr<RoomService> rooms;
  ServiceConfig config;
};

// Scripted stand-ins with the default ids, so that a scripted run never depends on the machine's
// settings file.
ServiceBackends scriptedServiceBackends();
// Stand-ins that answer at once, with the ids from the settings file.
ServiceBackends unavailableServiceBackends();
// The desktop's own: house adverts (or none, when the settings switch them off) and the sandbox store,
// with the ids and prices from the settings file, around the given games service.
ServiceBackends desktopServiceBackends(std::unique_ptr<GamesService> games);
ServiceBackends desktopServiceBackends(std::unique_ptr<GamesService> games, ServiceConfig config);

// The desktop's games service: quarrow-server at `server` (HOST:PORT), or with an empty one the
// settings file's "services.server", or else the game's own server inside this process with its
// database in dataDir. With readSettings false the settings file is not read (the harness).
ServiceBackends networkServiceBackends(const std::string& dataDir, const std::string& server,
                                       bool readSettings);

using ServiceBackendsFactory = std::function<ServiceBackends()>;
// Chooses the stand-ins of the hubs made from now on; an empty factory restores the default, which is
// the scripted set when the world records harness events and otherwise the desktop's own around a
// games service that is unavailable.
void setServiceBackendsFactory(ServiceBackendsFactory f);
// The factory chosen (empty: the default), to put back after a while with another.
ServiceBackendsFactory serviceBackendsFactory();
ServiceBackends makeServiceBackends();
