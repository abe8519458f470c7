/*
 * Turns a Replay into the bytes of a file and back. Writing goes from the struct through one JSON
 * object to zlib data behind a nine-byte header, with each event as a short array that opens with
 * the frames passed since the event before it. Reading takes the same road backwards: decode
 * checks size, header, unpacking and syntax, then readBody takes the fields through small checked
 * readers. These throw Refused at the first wrong value, and decode hands its text to the caller.
 * A field added to encode needs its checked counterpart in readBody.
 */
#include "replay/replay_file.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

#include "replay/replay_modes.h"
#include "state/vars_fields.h"

namespace replay {
namespace {

using json = nlohmann::json;

constexpr char kMagic[4] = {'Q', 'R', 'P', 'L'};
constexpr size_t kHeader = 9;  // magic, format version, body length
// Counted in bytes, not characters, as are the other text limits here.
constexpr size_t kMaxName = 128;
// Bytes of a message once decoded; its hex text in the file may be twice as long.
constexpr size_t kMaxMessage = 64 * 1024;
constexpr size_t kMaxPrefs = 10000;

// Codes of the events' arrays: [frames since the last event, code, arguments…].
enum Code : int {
  // These numbers stand in saved files: giving one a new meaning would make older recordings read
  // back as something else.
  cKeyDown = 0,
  cKeyUp = 1,
  cTouch = 2,
  cWheel = 3,
  cText = 4,
  cOverlay = 5,
  cAdvert = 6,
  cScreen = 7,
  cService = 8,         // ServiceRecord::Kind: delivered with the frame's outside answers
  cServiceBetween = 9,  // came between two frames (or was seen at the frame's start)
  // The kind is added to the base, so the numeric values of RoomRecord::Kind are part of the
  // format too. With the next base at 20 there is space for ten kinds, codes 10 to 19.
  cRoom = 10,           // + RoomRecord::Kind: delivered with the frame's outside answers
  cRoomBetween = 20,    // + RoomRecord::Kind: came between two frames
};

// Two lower-case digits for a byte, high half first: 175 becomes "af". unhex accepts no upper
// case, so the two must stay in step.
std::string hex(const std::vector<uint8_t>& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(d.size() * 2);
  for (uint8_t b : d) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Reverses hex: "af" gives 10 * 16 + 15 = 175. An odd length or a foreign character returns false,
// and out may then hold the bytes read up to that point, so the caller has to drop it. An empty
// text is valid and gives no bytes.
bool unhex(const std::string& s, std::vector<uint8_t>& out) {
  if (s.size() % 2) return false;
  auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int a = v(s[i]), b = v(s[i + 1]);
    if (a < 0 || b < 0) return false;
    out.push_back(static_cast<uint8_t>(a * 16 + b));
  }
  return true;
}

// Builds [delta, code, arguments…] for one event. The number and order of the arguments must match
// what readEvent expects for the same code, since the array carries no field names.
json eventJson(const Event& e, uint32_t delta) {
  json a = json::array({delta});
  switch (e.kind) {
    case Event::Input: {
      const eng::InputArrival& in = e.input;
      switch (in.kind) {
        case eng::InputArrival::KeyDown:
        case eng::InputArrival::KeyUp:
          a.push_back(in.kind == eng::InputArrival::KeyDown ? cKeyDown : cKeyUp);
          // The key goes out as its enum number, so a key inserted in the middle of eng::Key would
          // shift the keys in files already written.
          a.push_back(static_cast<int>(in.key));
          break;
        case eng::InputArrival::Touch:
          a.insert(a.end(), {json(cTouch), json(in.id), json(static_cast<int>(in.phase)), json(in.pos.x),
                             json(in.pos.y)});
          break;
        case eng::InputArrival::Wheel:
          a.insert(a.end(), {json(cWheel), json(in.wheel)});
          break;
        case eng::InputArrival::Text:
          a.insert(a.end(), {json(cText), json(in.text)});
          break;
      }
      break;
    }
    case Event::Overlay:
    case Event::Advert:
      a.insert(a.end(), {json(e.kind == Event::Overlay ? cOverlay : cAdvert), json(e.on ? 1 : 0)});
      break;
    case Event::Screen:
      a.insert(a.end(), {json(cScreen), json(e.width), json(e.height)});
      break;
    case Event::Service:
      a.insert(a.end(),
               {json(e.between ? cServiceBetween : cService), json(static_cast<int>(e.service.kind))});
      // Of the service answers just this kind carries a second argument; readEvent counts on the
      // same split.
      if (e.service.kind == ServiceRecord::SignedIn) a.push_back(e.service.name);
      break;
    case Event::Room: {
      const RoomRecord& r = e.room;
      // Base plus kind: a kind with the value 3 is written as 13 when it came with the frame's
      // answers and as 23 when it came between frames.
      a.push_back((e.between ? cRoomBetween : cRoom) + static_cast<int>(r.kind));
      switch (r.kind) {
        case RoomRecord::Progress:
          a.push_back(r.progress);
          break;
        case RoomRecord::Connected:
          a.push_back(r.flag ? 1 : 0);
          break;
        case RoomRecord::PeersConnected:
        case RoomRecord::PeersDisconnected:
          a.push_back(r.ids);
          break;
        case RoomRecord::ParticipantLeft:
          a.push_back(r.text);
          break;
        case RoomRecord::LeftRoom:
          break;
        case RoomRecord::Message:
          a.insert(a.end(), {json(r.flag ? 1 : 0), json(r.text), json(hex(r.data))});
          break;
      }
      break;
    }
  }
  return a;
}

// --- checked reads: each throws Refused with the field named

struct Refused {
  std::string why;
};

// The reference points into the given object and lives as long as that does. Callers must know
// that o is an object before they ask.
const json& need(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) throw Refused{std::string("no ") + key};
  return *it;
}

// Whole number within lo to hi, both included; 3.0 is refused because JSON holds it as a floating
// number.
int64_t whole(const json& v, int64_t lo, int64_t hi, const std::string& what) {
  if (!v.is_number_integer()) throw Refused{what + " is not a whole number"};
  // An unsigned value beyond INT64_MAX would turn negative in the cast and might land inside the
  // range. It is replaced by hi + 1, which fails the test below, so hi itself must stay under
  // INT64_MAX; the largest one passed here is 2^53.
  int64_t x = v.is_number_unsigned() ? (v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                                            ? hi + 1
                                            : static_cast<int64_t>(v.get<uint64_t>()))
                                     : v.get<int64_t>();
  if (x < lo || x > hi) throw Refused{what + " is out of range"};
  return x;
}

float number(const json& v, double limit, const std::string& what) {
  if (!v.is_number()) throw Refused{what + " is not a number"};
  double d = v.get<double>();
  // NaN compares false with any limit, so the finite test has to stand beside the range test.
  if (!std::isfinite(d) || std::fabs(d) > limit) throw Refused{what + " is out of range"};
  return static_cast<float>(d);
}

// Takes both spellings because encode uses both: true and false for the fields of the body, 1 and
// 0 inside events.
bool flag(const json& v, const std::string& what) {
  if (v.is_boolean()) return v.get<bool>();
  return whole(v, 0, 1, what) == 1;
}

std::string text(const json& v, size_t max, const std::string& what) {
  if (!v.is_string()) throw Refused{what + " is not a text"};
  // Held by reference so that an overlong text is refused before it is copied.
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() > max) throw Refused{what + " is too long"};
  return s;
}

std::vector<std::string> names(const json& v, const std::string& what) {
  if (!v.is_array() || v.size() > 8) throw Refused{what + " is not a short list"};
  std::vector<std::string> out;
  for (auto& x : v) out.push_back(text(x, kMaxName, what));
  return out;
}

// Reads one event and moves the running frame on by its delta, so events must be read in file
// order with the same frame variable. Deltas 5, 0, 3 give the frames 5, 5 and 8.
Event readEvent(const json& a, uint32_t& frame, uint32_t end, int format) {
  // The shortest event is a LeftRoom with delta and code; the longest is a touch with four
  // arguments, six entries in all.
  if (!a.is_array() || a.size() < 2 || a.size() > 6) throw Refused{"an event is not a short list"};
  // The sum cannot wrap: the running frame is at most end + 1, a delta at most kMaxFrames, so it
  // stays below 2.6 million.
  frame += static_cast<uint32_t>(whole(a[0], 0, kMaxFrames, "an event's frame"));
  // end + 1: what came between the last frame and the look at the result (a room's message).
  if (frame < 1 || frame > end + 1) throw Refused{"an event lies outside the game"};
  Event e;
  e.frame = frame;
  int code = static_cast<int>(
      whole(a[1], 0, cRoomBetween + static_cast<int>(RoomRecord::Message), "an event's code"));
  // Has to run before a[2] and later entries are read, because indexing a constant JSON array past
  // its end is undefined.
  auto args = [&](size_t n) {
    if (a.size() != n + 2) throw Refused{"event " + std::to_string(code) + " has the wrong arguments"};
  };
  eng::InputArrival& in = e.input;
  switch (code) {
    case cKeyDown:
    case cKeyUp:
      args(1);
      in.kind = code == cKeyDown ? eng::InputArrival::KeyDown : eng::InputArrival::KeyUp;
      // The range check comes before the cast, so no value outside the enum reaches the code that
      // uses the key.
      in.key = static_cast<eng::Key>(whole(a[2], 0, static_cast<int>(eng::Key::Count) - 1, "a key"));
      return e;
    case cTouch:
      args(4);
      in.kind = eng::InputArrival::Touch;
      in.id = static_cast<int>(whole(a[2], -1, 64, "a touch's finger"));
      in.phase = static_cast<eng::TouchPhase>(whole(a[3], 0, 3, "a touch's phase"));
      in.pos = {number(a[4], 1e6, "a touch's x"), number(a[5], 1e6, "a touch's y")};
      return e;
    case cWheel:
      args(1);
      in.kind = eng::InputArrival::Wheel;
      in.wheel = number(a[2], 1000, "a wheel's turn");
      return e;
    case cText:
      args(1);
      in.kind = eng::InputArrival::Text;
      in.text = text(a[2], kMaxText, "typed text");
      return e;
    case cOverlay:
    case cAdvert:
      args(1);
      e.kind = code == cOverlay ? Event::Overlay : Event::Advert;
      e.on = flag(a[2], "an overlay or advert");
      return e;
    case cScreen:
      args(2);
      e.kind = Event::Screen;
      e.width = static_cast<int>(whole(a[2], 16, 16384, "a screen's width"));
      e.height = static_cast<int>(whole(a[3], 16, 16384, "a screen's height"));
      return e;
    case cService:
    case cServiceBetween: {
      // Format 1 had no service events. The break leads to the test after the switch, where 8 and
      // 9 lie below cRoom and are refused as unknown codes.
      if (format < 2) break;
      e.kind = Event::Service;
      e.between = code == cServiceBetween;
      ServiceRecord& sr = e.service;
      // The kind decides how many arguments there must be, so it is read before args can check the
      // count. A missing entry is replaced by a JSON null, which whole refuses.
      sr.kind = static_cast<ServiceRecord::Kind>(
          whole(a.size() > 2 ? a[2] : json(), 0, ServiceRecord::kKinds - 1, "a service answer"));
      bool named = sr.kind == ServiceRecord::SignedIn;
      args(named ? 2 : 1);
      if (named) sr.name = text(a[3], kMaxName, "a signed-in player's name");
      return e;
    }
    default:
      break;
  }
  // Catches the gap between the two groups of room codes; the upper end was already bounded when
  // the code was read. Without this the cast below could make a kind that does not exist.
  if (code < cRoom || (code > cRoom + static_cast<int>(RoomRecord::Message) && code < cRoomBetween))
    throw Refused{"unknown event code " + std::to_string(code)};
  e.kind = Event::Room;
  e.between = code >= cRoomBetween;
  RoomRecord& r = e.room;
  r.kind = static_cast<RoomRecord::Kind>(code - (e.between ? cRoomBetween : cRoom));
  switch (r.kind) {
    case RoomRecord::Progress:
      args(1);
      r.progress = number(a[2], 100, "the room's progress");
      break;
    case RoomRecord::Connected:
      args(1);
      r.flag = flag(a[2], "the room's connection");
      break;
    case RoomRecord::PeersConnected:
    case RoomRecord::PeersDisconnected:
      args(1);
      r.ids = names(a[2], "the room's participants");
      break;
    case RoomRecord::ParticipantLeft:
      args(1);
      r.text = text(a[2], kMaxName, "a participant's name");
      break;
    case RoomRecord::LeftRoom:
      args(0);
      break;
    case RoomRecord::Message:
      args(3);
      r.flag = flag(a[2], "a message's reliability");
      r.text = text(a[3], kMaxName, "a message's sender");
      // The limit is doubled because it applies to the hex text: 64 KiB of data are 128 KiB of
      // digits.
      if (!unhex(text(a[4], 2 * kMaxMessage, "a message"), r.data)) throw Refused{"a message is not hex"};
      break;
  }
  return e;
}

// A variable must exist and be marked settable, so a file cannot bring in a value for a field the
// game does not allow to be set. Removing a field or its mark makes files that hold it unreadable.
bool knownVar(const std::string& name) {
  for (auto& f : varFields())
    if (f.settable && name == f.name) return true;
  return false;
}

const char* const kAdsKinds[] = {"scripted", "house", "none"};
const char* const kStoreKinds[] = {"scripted", "sandbox", "none"};

// N is taken from the array, so a name added to one of the lists above is accepted without any
// other change here.
template <size_t N>
std::string oneOf(const json& v, const char* const (&names)[N], const std::string& what) {
  std::string s = text(v, 16, what);
  for (const char* n : names)
    if (s == n) return s;
  throw Refused{"unknown " + what + " " + s};
}

std::array<std::string, 3> threeTexts(const json& v, const std::string& what, const std::string& one) {
  if (!v.is_array() || v.size() != 3) throw Refused{what + " are not three texts"};
  std::array<std::string, 3> out;
  for (size_t i = 0; i < 3; ++i) out[i] = text(v[i], kMaxName, one);
  return out;
}

// A load or close time of the house adverts; -1 is the one negative value let through.
int64_t micros(const json& v, const std::string& what) {
  return whole(v, -1, int64_t{1} << 53, what);
}

ServicesUsed readServices(const json& s) {
  if (!s.is_object()) throw Refused{"services is not an object"};
  ServicesUsed u;
  // Not stored in the file as such: the presence of the services object says it, and encode leaves
  // the object out when known is false.
  u.known = true;
  u.ads = oneOf(need(s, "ads"), kAdsKinds, "advert service");
  u.store = oneOf(need(s, "store"), kStoreKinds, "store");
  u.autoBuy = flag(need(s, "autoBuy"), "autoBuy");
  u.products = threeTexts(need(s, "products"), "the products", "a product");
  u.prices = threeTexts(need(s, "prices"), "the prices", "a price");
  u.hubStarted = flag(need(s, "started"), "started");
  u.rewardLoaded = flag(need(s, "reward"), "reward");
  u.interstitialLoaded = flag(need(s, "interstitial"), "interstitial");
  if (u.ads == "house") {
    const json& h = need(s, "house");
    if (!h.is_object()) throw Refused{"house is not an object"};
    // The house object in the file lacks these two, as they would repeat the flags beside it;
    // servicesJson relies on their being copied back here.
    u.house.rewardLoaded = u.rewardLoaded;
    u.house.interstitialLoaded = u.interstitialLoaded;
    u.house.rewardLoadAt = micros(need(h, "rewardAt"), "the house video's load");
    u.house.interstitialLoadAt = micros(need(h, "interstitialAt"), "the house interstitial's load");
    u.house.interstitialClosedAt = micros(need(h, "closedAt"), "the house interstitial's close");
    u.house.promo = static_cast<uint32_t>(whole(need(h, "promo"), 0, 1'000'000, "the house promotion"));
  }
  return u;
}

json servicesJson(const ServicesUsed& u) {
  json s = {{"ads", u.ads},
            {"store", u.store},
            {"autoBuy", u.autoBuy},
            {"products", u.products},
            {"prices", u.prices},
            {"started", u.hubStarted},
            {"reward", u.rewardLoaded},
            {"interstitial", u.interstitialLoaded}};
  if (u.ads == "house")
    s["house"] = {{"rewardAt", u.house.rewardLoadAt},
                  {"interstitialAt", u.house.interstitialLoadAt},
                  {"closedAt", u.house.interstitialClosedAt},
                  {"promo", u.house.promo}};
  return s;
}

// The order matters in places: the mode gives the level's range, and the end bounds both the start
// and the events. A refusal leaves no half-filled replay behind, since r is local.
Replay readBody(const json& j, int format) {
  if (!j.is_object()) throw Refused{"the body is not an object"};
  // The format stands in the header and again in the body. The two must agree, because format
  // decides below which fields and events are allowed.
  if (whole(need(j, "format"), 0, INT32_MAX, "format") != format)
    throw Refused{"the body's format is not the file's"};
  Replay r;
  r.rules = static_cast<int>(whole(need(j, "rules"), 1, INT32_MAX, "rules"));
  r.mode = text(need(j, "mode"), 16, "mode");
  const ModeInfo* m = modeByName(r.mode);
  if (!m) throw Refused{"unknown mode " + r.mode};
  // The scene is not in the file; it follows from the mode, so a file cannot name another scene.
  r.scene = m->scene;
  r.level = static_cast<int>(whole(need(j, "level"), m->minLevel, m->maxLevel, "level"));
  const json& rnd = need(j, "random");
  if (!rnd.is_array() || rnd.size() != 4) throw Refused{"random is not four numbers"};
  for (size_t i = 0; i < 4; ++i) r.random[i] = static_cast<uint32_t>(whole(rnd[i], 0, UINT32_MAX, "random"));
  r.clock = whole(need(j, "clock"), 0, int64_t{1} << 53, "clock");
  r.frame0 = static_cast<uint64_t>(whole(need(j, "frame0"), 0, int64_t{1} << 53, "frame0"));
  const json& scr = need(j, "screen");
  if (!scr.is_array() || scr.size() != 2) throw Refused{"screen is not two numbers"};
  r.screenWidth = static_cast<int>(whole(scr[0], 16, 16384, "screen width"));
  r.screenHeight = static_cast<int>(whole(scr[1], 16, 16384, "screen height"));
  r.devKeys = flag(need(j, "devKeys"), "devKeys");
  r.signedIn = flag(need(j, "signedIn"), "signedIn");
  // Files written before it was kept have none: a battle then shows the stand-in's name.
  if (auto it = j.find("name"); it != j.end()) r.playerName = text(*it, kMaxName, "name");
  // Files of the first format do not say which services the game had.
  if (auto it = j.find("services"); it != j.end()) {
    if (format < 2) throw Refused{"services in a file of format 1"};
    r.services = readServices(*it);
  }
  const json& vars = need(j, "vars");
  if (!vars.is_object()) throw Refused{"vars is not an object"};
  for (auto& [k, v] : vars.items()) {
    if (!knownVar(k)) throw Refused{"unknown var " + k};
    // A variable may be a whole structure, so its size is measured as the text it would be written
    // as.
    if (v.dump().size() > 64 * 1024) throw Refused{"var " + k + " is too large"};
  }
  r.vars = vars;
  const json& prefs = need(j, "prefs");
  if (!prefs.is_object() || prefs.size() > kMaxPrefs) throw Refused{"prefs is not a small object"};
  for (auto& [k, v] : prefs.items()) {
    if (k.empty() || k.size() > kMaxName) throw Refused{"a preference's key is empty or too long"};
    // A preference is a text or a 32-bit whole number; true, null and fractions fall to whole and
    // are refused there.
    if (v.is_string()) {
      text(v, 64 * 1024, "preference " + k);
    } else {
      whole(v, INT32_MIN, INT32_MAX, "preference " + k);
    }
  }
  r.prefs = prefs;
  const json& set = need(j, "settings");
  if (!set.is_object()) throw Refused{"settings is not an object"};
  r.hand = static_cast<int>(whole(need(set, "hand"), 0, 1, "hand"));
  r.ghost = flag(need(set, "ghost"), "ghost");
  r.holdKey = text(need(set, "hold"), 32, "hold");
  r.end = static_cast<uint32_t>(whole(need(j, "end"), 1, kMaxFrames, "end"));
  // The end was read first and is at least 1, so the upper bound cannot wrap below zero. With an
  // end of 600 the start may be at most 599, which leaves the game at least one frame.
  r.start = static_cast<uint32_t>(whole(need(j, "start"), 0, r.end - 1, "start"));
  const json& ev = need(j, "events");
  if (!ev.is_array() || ev.size() > kMaxEvents) throw Refused{"events is not a list of bounded length"};
  r.events.reserve(ev.size());
  // Counting starts at the scene's load, not at r.start, so events before a later game's start are
  // kept as well. The first delta must be at least 1.
  uint32_t frame = 0;
  for (auto& a : ev) r.events.push_back(readEvent(a, frame, r.end, format));
  r.score = static_cast<int>(whole(need(j, "score"), 0, INT32_MAX, "score"));
  r.result = text(need(j, "result"), 16, "result");
  if (!isResult(r.result)) throw Refused{"unknown result " + r.result};
  r.date = whole(need(j, "date"), 0, int64_t{1} << 40, "date");
  r.digest = text(need(j, "digest"), 64, "digest");
  // Either case of the letters passes, and so does an empty digest. The cast is needed because
  // isxdigit is undefined for negative values.
  for (char c : r.digest)
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw Refused{"digest is not hex"};
  return r;
}

}  // namespace

// Writes the current format whatever the replay was read from. An empty result means that the
// packing failed.
std::vector<uint8_t> encode(const Replay& r) {
  json j = {
      {"format", kFormatVersion}, {"rules", r.rules},
      {"mode", r.mode},           {"level", r.level},
      {"random", r.random},       {"clock", r.clock},
      {"frame0", r.frame0},       {"screen", {r.screenWidth, r.screenHeight}},
      {"devKeys", r.devKeys},     {"signedIn", r.signedIn},
      {"name", r.playerName},     {"vars", r.vars},
      {"prefs", r.prefs},         {"settings", {{"hand", r.hand}, {"ghost", r.ghost}, {"hold", r.holdKey}}},
      {"start", r.start},         {"end", r.end},
      {"score", r.score},         {"result", r.result},
      {"date", r.date},           {"digest", r.digest}};
  // A replay read from a format 1 file has no known services, and writing it again must not make
  // the defaults look recorded.
  if (r.services.known) j["services"] = servicesJson(r.services);
  json ev = json::array();
  uint32_t last = 0;
  for (const Event& e : r.events) {
    // Events must be in order of their frames: the subtraction is unsigned, and a step back would
    // give a huge delta that the reader refuses. Frames 5, 5 and 8 are written as 5, 0 and 3.
    ev.push_back(eventJson(e, e.frame - last));
    last = e.frame;
  }
  j["events"] = std::move(ev);
  // Texts from outside may be broken UTF-8: kept readable rather than refused at the game's end.
  std::string body = j.dump(-1, ' ', false, json::error_handler_t::replace);
  // Holds the worst-case size going in and the real one after compress2, which is why out is cut
  // to length at the end.
  uLongf packed = compressBound(static_cast<uLong>(body.size()));
  std::vector<uint8_t> out(kHeader + packed);
  std::memcpy(out.data(), kMagic, 4);
  out[4] = kFormatVersion;
  uint32_t n = static_cast<uint32_t>(body.size());
  // Lowest byte first, independent of the machine: a body of 300 bytes gives 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<uint8_t>(n >> (8 * i));
  if (compress2(out.data() + kHeader, &packed, reinterpret_cast<const Bytef*>(body.data()),
                static_cast<uLong>(body.size()), 9) != Z_OK)
    return {};
  out.resize(kHeader + packed);
  return out;
}

// Goes from the cheapest test to the dearest, and each failure sets why. On success why is left as
// it was.
std::optional<Replay> decode(const std::vector<uint8_t>& bytes, std::string& why) {
  if (bytes.size() > kMaxFileBytes) {
    why = "the file is larger than a replay can be";
    return std::nullopt;
  }
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0) {
    why = "not a replay file";
    return std::nullopt;
  }
  const int format = bytes[4];
  if (format < kOldestFormat || format > kFormatVersion) {
    why = "a replay of format " + std::to_string(format) + ", this build reads " +
          std::to_string(kOldestFormat) + " to " + std::to_string(kFormatVersion);
    return std::nullopt;
  }
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(bytes[5 + i]) << (8 * i);
  // Tested before the buffer is made, since the length comes from the file and would otherwise
  // decide how much memory is taken.
  if (n == 0 || n > kMaxBodyBytes) {
    why = "the body's length is out of range";
    return std::nullopt;
  }
  std::string body(n, '\0');
  uLongf got = n;
  // The buffer has just the length the header claims: more data makes uncompress fail, and less
  // shows as got differing from n.
  if (uncompress(reinterpret_cast<Bytef*>(body.data()), &got, bytes.data() + kHeader,
                 static_cast<uLong>(bytes.size() - kHeader)) != Z_OK ||
      got != n) {
    why = "the file is damaged (its data does not unpack)";
    return std::nullopt;
  }
  // Nothing in a replay nests deeper than an event's list of names.
  json j = json::parse(
      body, [](int depth, json::parse_event_t, json&) { return depth <= 4; }, false);
  // The parse was told not to throw, so a syntax error arrives here as a discarded value.
  if (j.is_discarded()) {
    why = "the file is damaged (its data is no JSON)";
    return std::nullopt;
  }
  // Both handlers set why and fall through to the empty result; the second takes errors thrown by
  // the libraries.
  try {
    return readBody(j, format);
  } catch (const Refused& r) {
    why = r.why;
  } catch (const std::exception& e) {
    why = e.what();
  }
  return std::nullopt;
}

}  // namespace replay
