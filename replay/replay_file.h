#pragma once
// A recorded game as what decides it: the rules it was played by, where it started (scene, level,
// the generator's state, the clock, the shared state and the preferences), and what came in from
// outside with its frame: the machine's input, whether a screen hid the keys or an advert held play,
// and a battle's room events. docs/REPLAY.md describes the file.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "services/house_ads.h"
#include "services/room_tap.h"
#include "services/service_tap.h"

namespace replay {

// The file's own layout, written by this build; it reads the older one too and refuses any other.
constexpr int kFormatVersion = 2;
constexpr int kOldestFormat = 1;
// Bounds of what a reader takes in (a file is outside input).
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxBodyBytes = 8 << 20;
constexpr size_t kMaxEvents = 1'000'000;
constexpr uint32_t kMaxFrames = 60u * 60 * 60 * 6;  // six hours
constexpr size_t kMaxText = 4096;

struct Event {
  enum Kind : uint8_t { Input, Overlay, Advert, Room, Screen, Service } kind = Input;
  uint32_t frame = 0;  // from the scene's start: 1 is its first frame
  eng::InputArrival input;
  bool on = false;            // Overlay, Advert
  int width = 0, height = 0;  // Screen: the window's new size in pixels
  RoomRecord room;
  ServiceRecord service;
  // A room or service event that came between two frames (before this frame's clock moved on), not with the
  // frame's delivery of outside answers: game code that schedules from it must see the same clock.
  bool between = false;
};

// Which stand-ins for the outside services the game had, and where they stood when its scene loaded,
// so that a replay has the same: the desktop's own adverts and store answer in the world from the
// player's input, and the scripted ones' answers are events.
struct ServicesUsed {
  bool known = false;              // files of the first format do not say: the scripted set stands in
  std::string ads = "scripted";    // scripted, house or none
  std::string store = "scripted";  // scripted, sandbox or none
  bool autoBuy = false;            // the sandbox store confirms without asking
  std::array<std::string, 3> products, prices;
  bool hubStarted = false;  // the hub had made its adverts and asked the store
  bool rewardLoaded = false, interstitialLoaded = false;
  HouseAdsState house;  // ads "house" only
};

struct Replay {
  int rules = 0;      // the rules version of the build that recorded it
  std::string mode;   // classic, level, arcade, battle
  std::string scene;  // the scene the game was played in
  int level = 0;      // the level or the arcade's stage at the start (0 for the others)
  std::array<uint32_t, 4> random{};
  int64_t clock = 0;  // the world's clock and frame count when the scene loaded
  uint64_t frame0 = 0;
  int screenWidth = 720, screenHeight = 1280;
  bool devKeys = false;
  bool signedIn = false;
  std::string playerName;  // the signed-in player's display name (a battle shows it), empty if none
  ServicesUsed services;
  nlohmann::json vars = nlohmann::json::object();
  nlohmann::json prefs = nlohmann::json::object();
  // The settings that change play, as the game held them (shown in the list; also inside prefs).
  int hand = 0;
  bool ghost = false;
  std::string holdKey;  // what the hold key is bound to
  uint32_t start = 0;   // the frame this game began (later games of one visit to a scene)
  uint32_t end = 0;     // the last frame of the game
  std::vector<Event> events;
  // What the game came to, as recorded: shown in the list, and checked against the replay's end.
  int score = 0;
  std::string result;  // over, clear, win, lose, left
  int64_t date = 0;    // seconds since 1970 when written (0: unknown)
  std::string digest;  // of the final play state (finalDigest)
};

// The file's bytes.
std::vector<uint8_t> encode(const Replay& r);
// A file's bytes read back: every field checked and bounded; nullopt with `why` set when refused.
std::optional<Replay> decode(const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace replay
