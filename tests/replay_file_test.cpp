// The replay file: what is written reads back whole; a damaged, foreign or out-of-bounds file is
// refused with its reason; the folder keeps the newest 100 and every starred one; import checks the
// file and export writes one that imports again; a replay of other rules is not played.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "replay/playback.h"
#include "replay/replay_file.h"
#include "replay/replay_library.h"
#include "replay/replay_modes.h"
#include "replay/replays_screen.h"
#include "tests/support/replay_games.h"
#include "tests/support/temp_dir.h"

namespace {

using json = nlohmann::json;

// The tests below edit the encoded events by position, so the key press must stay at 0, the touch
// at 1 and the room message at 2. The end must stay at 600 too: the cases of an event at 5000 and
// a start at 600 are wrong only against it.
replay::Replay sample() {
  replay::Replay r;
  r.rules = replay::kRulesVersion;
  r.mode = "level";
  r.scene = "Level2";
  r.level = 12;
  r.random = {1, 2, 3, 4};
  r.end = 600;
  // One preference is a number and the other a text of digits, which has to come back as text or
  // its leading zero is lost.
  r.prefs = {{"hand", 1}, {"clearLevel", "0101"}};
  r.vars = {{"selectLevel", 12}};
  r.holdKey = "C / Shift";
  r.score = 1234;
  r.result = "clear";
  r.digest = "00ff00ff00ff00ff";
  replay::Event k;
  k.frame = 3;
  k.input.kind = eng::InputArrival::KeyDown;
  k.input.key = eng::Key::Left;
  replay::Event t;
  t.frame = 9;
  t.input.kind = eng::InputArrival::Touch;
  t.input.id = 0;
  t.input.phase = eng::TouchPhase::Moved;
  // Both coordinates are exact in binary floating point, so the test that reads the file back can
  // compare x for equality, with no tolerance.
  t.input.pos = {120.5f, 33.25f};
  replay::Event m;
  m.kind = replay::Event::Room;
  m.frame = 601;  // between the last frame and the look at the result
  m.between = true;
  m.room.kind = RoomRecord::Message;
  m.room.flag = true;
  m.room.text = "p_2";
  // The bytes 0 and 255 rule out a C string, which would stop at the 0, and plain JSON text, as
  // 255 never occurs in UTF-8. The file holds the data as hex.
  m.room.data = {'P', 'A', 'R', 'K', '$', 0, 255};
  r.events = {k, t, m};
  return r;
}

// The body of a file, and a file made from a body.
json bodyOf(const std::vector<uint8_t>& file) {
  // Bytes 0 to 3 are the mark, 4 the format, 5 to 8 the unpacked body's length with the lowest
  // byte first, and the zlib stream starts at 9. A length of 300 is stored as 2C 01 00 00 and read
  // as 0x2C | 0x01 << 8. The file must hold at least these nine bytes, since the stream's size is
  // found by subtracting them.
  uLongf n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uLongf>(file[5 + i]) << (8 * i);
  // uncompress does not grow its output, so the buffer has its full length beforehand; n goes in
  // as the room there is and comes out as the bytes written.
  std::string body(n, '\0');
  uncompress(reinterpret_cast<Bytef*>(body.data()), &n, file.data() + 9, static_cast<uLong>(file.size() - 9));
  return json::parse(body);
}
// The body is packed unchecked, so a test can put wrong contents in a sound wrapping and reach the
// checks behind the unpacking. `format` sets the header byte only; the body has a "format" of its
// own, and a file of an older format needs both to agree.
std::vector<uint8_t> fileOf(const std::string& body, uint8_t format = replay::kFormatVersion) {
  // compressBound gives the worst case. compress2 then sets n to the size really used, and the
  // resize at the end cuts off the unused tail, which would otherwise be part of the file.
  uLongf n = compressBound(static_cast<uLong>(body.size()));
  std::vector<uint8_t> out(9 + n);
  std::memcpy(out.data(), "QRPL", 4);
  out[4] = format;
  for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<uint8_t>(body.size() >> (8 * i));
  compress2(out.data() + 9, &n, reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()),
            6);
  out.resize(9 + n);
  return out;
}

TEST(ReplayFile, WhatIsWrittenReadsBackWhole) {
  replay::Replay r = sample();
  std::string why;
  auto back = replay::decode(replay::encode(r), why);
  ASSERT_TRUE(back) << why;
  // Comparing the two encodings covers what encode writes without an equality for Replay. A field
  // that encode left out would be missing from both sides and go unnoticed, so some fields are
  // also checked directly below.
  EXPECT_EQ(replay::encode(*back), replay::encode(r));
  ASSERT_EQ(back->events.size(), 3u);
  EXPECT_EQ(back->events[1].input.pos.x, 120.5f);
  EXPECT_TRUE(back->events[2].between);
  EXPECT_EQ(back->events[2].room.data, r.events[2].room.data);
  EXPECT_EQ(back->prefs, r.prefs);
}

// The player's name reads back as it was written; a file written before the name was kept still reads.
TEST(ReplayFile, ThePlayersNameReadsBackAndAFileWithoutOneStillReads) {
  replay::Replay r = sample();
  r.playerName = "Ålice";
  std::string why;
  auto back = replay::decode(replay::encode(r), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->playerName, "Ålice");

  json old = bodyOf(replay::encode(sample()));
  old.erase("name");
  // The header byte passed to fileOf below is 1 as well; a body whose format differs from its
  // file's is refused.
  old["format"] = 1;
  auto first = replay::decode(fileOf(old.dump(), 1), why);
  ASSERT_TRUE(first) << why;
  EXPECT_EQ(first->playerName, "");
  // Encoding again writes the current format, so equal bytes mean a missing name and an empty one
  // end up the same.
  EXPECT_EQ(replay::encode(*first), replay::encode(sample()));
}

TEST(ReplayFile, DamagedOrForeignFilesAreRefusedWithTheirReason) {
  std::vector<uint8_t> good = replay::encode(sample());
  json body = bodyOf(good);
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* reason;
  };
  // Makes a case from a good body with one edit, so that the refusal can only come from that edit.
  auto edited = [&](std::function<void(json&)> f) {
    // The copies are needed: `f` is a parameter and is gone by the time the returned function
    // runs. The body is copied again inside, which leaves the captured one unchanged.
    return [=] {
      json b = body;
      f(b);
      return fileOf(b.dump());
    };
  };
  // An event is an array of the frames since the event before it, its code, and its arguments: a
  // key at index 2, a touch's x at 4, a message's hex data at 4. The start of 600 equals the
  // sample's end, so a start at the end is already refused, not only one past it.
  const Case cases[] = {
      {"empty", [] { return std::vector<uint8_t>{}; }, "not a replay file"},
      {"a picture", [] { return std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0}; },
       "not a replay file"},
      {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 5); }, "damaged"},
      {"a flipped byte",
       [&] {
         auto b = good;
         // The middle of the file lies past the nine header bytes, so the flipped bit is in the
         // packed stream and the header still reads well.
         b[b.size() / 2] ^= 0x40;
         return b;
       },
       "damaged"},
      {"a later format",
       [&] {
         auto b = good;
         // The expected reason spells out "format 3", which ties this case to kFormatVersion being
         // 2; raising the version means changing that text.
         b[4] = replay::kFormatVersion + 1;
         return b;
       },
       "format 3"},
      {"a huge length",
       [&] {
         auto b = good;
         // Byte 8 is the highest of the length, so 0x7f there claims at least 0x7f000000 bytes,
         // about 2 GB, for a file of a few hundred.
         b[8] = 0x7f;
         return b;
       },
       "length"},
      {"too large", [] { return std::vector<uint8_t>(replay::kMaxFileBytes + 1, 'Q'); }, "larger"},
      {"no JSON", [] { return fileOf("{not json"); }, "no JSON"},
      {"an unknown mode", edited([](json& b) { b["mode"] = "puzzle"; }), "unknown mode"},
      {"a level out of range", edited([](json& b) { b["level"] = 0; }), "level"},
      {"a key beyond the keys", edited([](json& b) { b["events"][0][2] = 99; }), "a key"},
      {"an event after the end", edited([](json& b) { b["events"][0][0] = 5000; }), "outside the game"},
      {"a negative frame step", edited([](json& b) { b["events"][1][0] = -1; }), "frame"},
      {"a touch at infinity", edited([](json& b) { b["events"][1][4] = 1e300; }), "touch's x"},
      {"an unknown event", edited([](json& b) { b["events"][0][1] = 18; }), "unknown event code"},
      {"a name too long", edited([](json& b) { b["name"] = std::string(200, 'x'); }), "name is too long"},
      {"a message not hex", edited([](json& b) { b["events"][2][4] = "zz"; }), "not hex"},
      {"an unknown shared value", edited([](json& b) { b["vars"]["money"] = 1; }), "unknown var"},
      {"a preference of a list", edited([](json& b) { b["prefs"]["hand"] = json::array(); }),
       "preference hand"},
      {"the start after the end", edited([](json& b) { b["start"] = 600; }), "start"},
      {"no random state", edited([](json& b) { b.erase("random"); }), "no random"},
      {"an unknown result", edited([](json& b) { b["result"] = "draw"; }), "unknown result"},
      {"a screen of nothing", edited([](json& b) {
         // Two numbers in braces become a JSON array; nlohmann makes an object only when every
         // element is a pair that starts with a string.
         b["screen"] = {0, 0};
       }),
       "screen width"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so a reason left by the case before cannot pass for this one's.
    std::string why;
    EXPECT_FALSE(replay::decode(c.make(), why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

// A game with the desktop's own adverts and store, and answers of the scripted services.
replay::Replay withServices() {
  replay::Replay r = sample();
  replay::ServicesUsed& u = r.services;
  u.known = true;
  u.ads = "house";
  u.store = "sandbox";
  u.products = {"gold_100", "gold_200", "gold_500"};
  u.prices = {"$2.99", "$4.99", "$9.99"};
  u.hubStarted = true;
  u.rewardLoaded = true;
  u.house.rewardLoaded = true;
  u.house.interstitialLoadAt = 91'000'000;
  u.house.promo = 4;
  replay::Event in;
  in.kind = replay::Event::Service;
  in.frame = 20;
  in.between = true;
  in.service.kind = ServiceRecord::SignedIn;
  in.service.name = "Bob";
  replay::Event paid = in;
  paid.frame = 30;
  paid.between = false;
  // `paid` began as a copy of `in`, so the whole answer is replaced: Bob's name must not stay on a
  // paid video, which is refused if it carries one.
  paid.service = {ServiceRecord::Rewarded, ""};
  // Inserted after the touch, which keeps the frames rising: 3, 9, 20, 30, 601. They are stored as
  // steps from one event to the next, and a negative step is refused. The room message moves to
  // index 4.
  r.events.insert(r.events.begin() + 2, {in, paid});
  return r;
}

TEST(ReplayFile, TheServicesAndTheirAnswersReadBackAndAreChecked) {
  replay::Replay r = withServices();
  std::string why;
  std::vector<uint8_t> file = replay::encode(r);
  auto back = replay::decode(file, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(replay::encode(*back), file);
  EXPECT_EQ(back->services.ads, "house");
  EXPECT_EQ(back->services.house.interstitialLoadAt, 91'000'000);
  EXPECT_TRUE(back->services.house.rewardLoaded);
  EXPECT_EQ(back->services.products[2], "gold_500");
  ASSERT_EQ(back->events.size(), 5u);
  EXPECT_EQ(back->events[2].service.kind, ServiceRecord::SignedIn);
  EXPECT_EQ(back->events[2].service.name, "Bob");
  EXPECT_TRUE(back->events[2].between);
  EXPECT_EQ(back->events[3].service.kind, ServiceRecord::Rewarded);
  EXPECT_FALSE(back->events[3].between);

  json body = bodyOf(file);
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    const char* reason;
    // The header's format byte, last in the struct so that a case may leave it out and get the
    // current one.
    uint8_t format = replay::kFormatVersion;
  };
  const Case cases[] = {
      {"services in a file of the first format", [](json& b) { b["format"] = 1; }, "format 1", 1},
      {"a service answer in a file of the first format",
       [](json& b) {
         b["format"] = 1;
         // With the services still there the file would be refused for them, as in the case above,
         // and the event's code would not be what the reason names.
         b.erase("services");
       },
       "unknown event code 9", 1},
      {"an unknown service answer", [](json& b) { b["events"][2][2] = 11; }, "service answer"},
      {"a sign-in without its name", [](json& b) { b["events"][2].erase(3); }, "wrong arguments"},
      {"a paid video with a name", [](json& b) { b["events"][3].push_back("x"); }, "wrong arguments"},
      {"a signed-in name too long", [](json& b) { b["events"][2][3] = std::string(129, 'n'); },
       "name is too long"},
      {"an advert service of another kind", [](json& b) { b["services"]["ads"] = "web"; },
       "unknown advert service web"},
      {"a store of another kind", [](json& b) { b["services"]["store"] = 3; }, "store is not a text"},
      {"two products", [](json& b) { b["services"]["products"].erase(2); }, "products are not three"},
      {"a price too long", [](json& b) { b["services"]["prices"][0] = std::string(200, '9'); },
       "a price is too long"},
      {"house adverts without their state", [](json& b) { b["services"].erase("house"); }, "no house"},
      {"a load before the clock began", [](json& b) { b["services"]["house"]["rewardAt"] = -2; },
       "video's load is out of range"},
      {"a promotion far off", [](json& b) { b["services"]["house"]["promo"] = 1e12; }, "promotion"},
      {"the hub's start not said", [](json& b) { b["services"].erase("started"); }, "no started"},
      {"a body of another format than its file", [](json& b) { b["format"] = 1; }, "not the file's"},
  };
  for (const Case& c : cases) {
    json b = body;
    c.edit(b);
    EXPECT_FALSE(replay::decode(fileOf(b.dump(), c.format), why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  // The scripted stand-ins have no state of their own to say.
  json scripted = body;
  scripted["services"]["ads"] = "scripted";
  scripted["services"].erase("house");
  EXPECT_TRUE(replay::decode(fileOf(scripted.dump()), why)) << why;
}

TEST(ReplayFile, ARecordingOfOtherRulesIsNotPlayed) {
  replay::Replay r = sample();
  r.rules = replay::kRulesVersion + 1;
  std::string why;
  // The refusal comes back as a null result with its reason in `why`.
  json played = replaytest::playBack(r, &why);
  EXPECT_TRUE(played.is_null());
  EXPECT_NE(why.find("other rules"), std::string::npos) << why;
}

TEST(ReplayLibrary, KeepsTheNewestHundredAndEveryStarredOne) {
  testing_support::TempDir dir;
  replay::Library lib(dir.path() + "/replays");
  std::string why;
  std::vector<std::string> ids;
  for (int i = 0; i < 105; ++i) {
    ids.push_back(lib.newId());
    replay::Replay r = sample();
    r.score = i;
    ASSERT_TRUE(lib.save(ids.back(), r, why)) << why;
    // The star has to be set before the folder overflows: unstarred, this replay would be dropped
    // at the save with i = 102, the 103rd.
    if (i == 2) {
      ASSERT_TRUE(lib.star(ids[2], true));
    }
  }
  auto list = lib.list();
  // Of 105 saved, one is starred and 104 are not. The newest 100 of those stay, 5 to 104, and the
  // four oldest go: 0, 1, 3 and 4. With the starred one that makes 101.
  ASSERT_EQ(list.size(), 101u);
  EXPECT_EQ(list.front().replay.score, 104);  // newest first
  EXPECT_TRUE(lib.find(ids[2]).has_value());
  EXPECT_TRUE(lib.find(ids[2])->starred);
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(lib.find(ids[static_cast<size_t>(i)])) << i;
  EXPECT_TRUE(lib.find(ids[5]));
  // Unstarred, it is the oldest and goes at the next save.
  ASSERT_TRUE(lib.star(ids[2], false));
  ASSERT_TRUE(lib.save(lib.newId(), sample(), why));
  EXPECT_FALSE(lib.find(ids[2]));
  EXPECT_TRUE(lib.remove(ids[50]));
  EXPECT_FALSE(lib.find(ids[50]));
  // The last save brought the folder back to 100, with 2 and 5 gone, and the removal of 50 leaves
  // 99.
  EXPECT_EQ(lib.list().size(), 99u);
}

TEST(ReplayLibrary, ImportChecksTheFileAndLosesNothingElse) {
  testing_support::TempDir dir;
  replay::Library lib(dir.path() + "/replays");
  std::string why;
  std::string id = lib.newId();
  ASSERT_TRUE(lib.save(id, sample(), why));
  std::string out = dir.path() + "/shared game.qrpl";
  ASSERT_TRUE(lib.exportTo(id, out, why)) << why;
  auto imported = lib.importFrom(out, why);
  ASSERT_TRUE(imported) << why;
  EXPECT_NE(*imported, id);
  EXPECT_EQ(replay::encode(lib.find(*imported)->replay), replay::encode(sample()));
  // A damaged file, a foreign one and a folder are refused; the two replays stay as they were.
  std::vector<uint8_t> bad = replay::encode(sample());
  bad.resize(bad.size() / 2);
  // The stream is a temporary, closed at the end of the statement, so the bytes are on file before
  // the import reads them.
  std::ofstream(dir.path() + "/bad.qrpl", std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  std::ofstream(dir.path() + "/notes.txt") << "hello";
  for (std::string p :
       {dir.path() + "/bad.qrpl", dir.path() + "/notes.txt", dir.path(), dir.path() + "/none"}) {
    why.clear();
    EXPECT_FALSE(lib.importFrom(p, why)) << p;
    EXPECT_FALSE(why.empty()) << p;
  }
  // A damaged file inside the folder is left there, named, and the rest still listed.
  std::filesystem::copy_file(dir.path() + "/bad.qrpl", dir.path() + "/replays/r000099.qrpl");
  std::vector<std::string> refused;
  // The two are the saved replay and its imported copy: the four refused imports added nothing,
  // and the damaged file is reported in `refused` instead of listed.
  EXPECT_EQ(lib.list(&refused).size(), 2u);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("r000099.qrpl"), std::string::npos);
}

// Ten minutes of a classic game by the AI player fit in 10 KB.
TEST(ReplayRecorder, TenMinutesOfClassicFitInTenKilobytes) {
  // Ten minutes at 60 frames a second are 36,000 frames, so 10,240 bytes leave under a third of a
  // byte a frame.
  replaytest::Recorded rec = replaytest::playRecorded(0, 424242, 60 * 60 * 10);
  ASSERT_TRUE(rec.replay);
  size_t bytes = replay::encode(*rec.replay).size();
  RecordProperty("bytes", static_cast<int>(bytes));
  EXPECT_LT(bytes, 10u * 1024) << rec.replay->end << " frames, " << rec.replay->events.size() << " events";
  // The bot of this seed plays the whole ten minutes.
  EXPECT_EQ(rec.replay->result, "left");
  // A game that ended early would fit the limit without showing anything, so the full length is
  // checked too.
  EXPECT_GE(rec.replay->end, 60u * 60 * 10);
}

}  // namespace

namespace {

// The windowed game's recorder on a data folder: the game so far when the app goes to the
// background, the whole game (same file) when its result stands, the next game of the same visit in
// a file of its own when the scene is left.
TEST(ReplayRecorder, WritesAtTheBackgroundAtTheEndAndWhenTheSceneIsLeft) {
  testing_support::TempDir dir;
  platform::WorldOptions o;
  o.dataDir = dir.path();
  o.recordEvents = true;
  auto w = support::freshWorld(o);
  w->prefs->SetInt("loadGame", 1);
  replay::RecorderOptions ro;
  // A fixed clock, so that the date in the file can be compared exactly.
  ro.wallClock = [] { return int64_t{1798761600}; };
  // Declared after the world it refers to, the recorder is destroyed before it.
  replay::Recorder rec(*w, dir.path() + "/replays", ro);
  replay::Library& lib = rec.library();
  ASSERT_TRUE(w->loadSceneNow("Main2"));
  for (int i = 0; i < 30; ++i) w->step();
  // No step follows before the folder is read: the pause itself writes the file, and its end is
  // still the 30 frames stepped so far.
  w->notifyPause(true);
  auto list = lib.list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].replay.result, "left");
  EXPECT_EQ(list[0].replay.end, 30u);
  EXPECT_EQ(list[0].replay.date, 1798761600);
  w->notifyPause(false);
  PlayCore* c = replay::modeController(*w);
  ASSERT_NE(c, nullptr);
  c->gameObject->SendMessage("gameOver");
  // The offer to continue declined with the back key.
  int f = support::until(
      *w, [&] { return c->isContinued; }, 600);
  // A negative count means the 600 frames passed without the condition coming true.
  ASSERT_GE(f, 0);
  // The step between press and release lets the game see the key down for a frame.
  w->input.keyEvent(eng::Key::Escape, true);
  w->step();
  w->input.keyEvent(eng::Key::Escape, false);
  ASSERT_GE(support::until(
                *w, [&] { return replay::gameOver(*c); }, 600),
            0);
  w->step();
  list = lib.list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].replay.result, "over");
  EXPECT_EQ(list[0].replay.score, c->score);
  // Another game, left for the title.
  c->gameObject->SendMessage("replayGame");
  ASSERT_GE(support::until(
                *w, [&] { return !c->gameEnd; }, 600),
            0);
  for (int i = 0; i < 20; ++i) w->step();
  w->LoadScene("Title");
  w->step();
  list = lib.list();
  // The list is newest first, so the second game is at 0 and the finished one, its result
  // unchanged, at 1.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].replay.result, "left");
  EXPECT_GT(list[0].replay.start, 30u);  // where the second game began in the visit
  EXPECT_EQ(list[1].replay.result, "over");
}

}  // namespace

namespace {

// A battle's row names the opponent as their card did; a round whose card never came, or came
// damaged, names nobody.
TEST(ReplaysRow, ABattleRowNamesTheOpponentFromTheirCard) {
  auto said = [](std::vector<std::string> texts) {
    replay::Replay r;
    r.mode = "battle";
    r.result = "win";
    // 112 seconds at 60 frames each, shown in the row as 1:52.
    r.end = 60 * 112;
    uint32_t frame = 10;
    for (const std::string& t : texts) {
      replay::Event e;
      e.kind = replay::Event::Room;
      // The counter is raised before it is stored, so the messages fall on frames 20, 30, 40 and
      // so on.
      e.frame = frame += 10;
      e.room.kind = RoomRecord::Message;
      e.room.data.assign(t.begin(), t.end());
      r.events.push_back(e);
    }
    return r;
  };
  // A whole card here is "USER$" and seven fields parted by ^, the name first; the one cut short
  // has three and names nobody. Messages of other kinds are passed over, and the first card wins
  // over a later one. The long name keeps 14 characters, "Bartholomew Mo", and gets an ellipsis.
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    const char* detail;
  } cases[] = {
      {"no card", {}, "ROUND  \u00B7  1:52"},
      {"a card", {"USER$Bob^NULL^30^jp^5^2^17"}, "ROUND VS Bob  \u00B7  1:52"},
      {"the first card, after a park",
       {"PARK$1,2,3", "USER$Zo\u00eb^NULL^3^fr^0^0^0", "USER$Eve^NULL^1^us^0^0^0"},
       "ROUND VS Zo\u00eb  \u00B7  1:52"},
      {"a long name cut",
       {"USER$Bartholomew Montgomery^NULL^30^jp^5^2^17"},
       "ROUND VS Bartholomew Mo\u2026  \u00B7  1:52"},
      {"a card cut short", {"USER$Bob^NULL^30"}, "ROUND  \u00B7  1:52"},
  };
  for (const Case& c : cases) {
    replay::RowText t = replay::rowText(said(c.texts));
    EXPECT_EQ(t.detail, c.detail) << c.what;
    EXPECT_EQ(t.score, "WON") << c.what;
  }
}

}  // namespace
