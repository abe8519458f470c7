// Shared state, single instances, the sound player and the button helpers.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/play_snd.h"
#include "audio/sound_source.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "services/screens/button_img.h"
#include "state/counter.h"
#include "state/vars.h"
#include "ui/btn_util.h"

namespace {

using json = nlohmann::json;

// Vars and the two single instances outlive a world, so SetUp puts them back before it makes a new
// one; otherwise levels, settings or an instance from one test would reach the next. The tests
// then move time on with frames() and read what happened from the recorded events.
struct Foundation : ::testing::Test {
  std::unique_ptr<eng::World> w;
  void SetUp() override {
    Vars::resetToStart();
    AudioManager::resetForNewWorld();
    BtnUtil::resetForNewWorld();
    platform::WorldOptions o;
    o.recordEvents = true;
    w = platform::makeGameWorld(o);
    // A fixed country keeps countryCode the same on every machine; LoadVarsReadsTheStore puts its
    // own in place of it.
    w->app.localeCountry = [] { return std::string("US"); };
  }
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
  // takeEvents() empties the record, so each call returns what came since the last one and drops
  // other events, logs included. A bare sounds() therefore serves to clear the record before a
  // step.
  std::vector<json> sounds() {
    std::vector<json> out;
    for (auto& e : w->takeEvents())
      if (e.contains("sound") || e.contains("music")) out.push_back(e);
    return out;
  }
};

TEST_F(Foundation, LoadVarsReadsTheStore) {
  struct Case {
    const char* clearLevel;
    std::vector<int> head;
    // The 1-based place of the last 1 that was read: "1,1,0,1," gives 4, but without the last
    // comma the fourth flag is lost and the result is 2.
    int curLevel;
  } cases[] = {
      {nullptr, {0, 0, 0}, 0},
      {"1,1,0,1,", {1, 1, 0, 1, 0}, 4},
      {"1,1,0,1", {1, 1, 0, 0}, 2},  // the piece after the last comma is not read
      {"1,x,1,", {1, 0, 1}, 3},      // a bad piece reads as 0 and the rest still loads
  };
  for (auto& c : cases) {
    w->prefs->DeleteAll();
    // With nullptr the key stays missing, which is a first start and not an empty text.
    if (c.clearLevel) w->prefs->SetString("clearLevel", c.clearLevel);
    w->prefs->SetInt("star", 25);
    Vars::loadVars();
    // The array has its full length however few flags the text holds; stages beyond the text read
    // as 0.
    ASSERT_EQ(Vars::levelArr.size(), 1400u);
    for (size_t i = 0; i < c.head.size(); ++i)
      EXPECT_EQ(Vars::levelArr[i], c.head[i]) << c.clearLevel << " " << i;
    EXPECT_EQ(Vars::curLevel, c.curLevel);
    EXPECT_EQ(Vars::starCount, 25) << "stars survive a bad clearLevel";
  }
  struct Country {
    const char* platform;
    const char* code;
  } countries[] = {{"KR", "kr"}, {"JP", "jp"}, {"us", "en"}, {"", "en"}};
  for (auto& c : countries) {
    // The world keeps the function after this turn of the loop, so it holds its own copy of the
    // text.
    std::string p = c.platform;
    w->app.localeCountry = [p] { return p; };
    Vars::loadVars();
    EXPECT_EQ(Vars::countryCode, c.code);
  }
}

TEST_F(Foundation, CountersStopAtTheirEndsAndNegativeStoredCountersReadAsZero) {
  struct Case {
    int start;
    // Wider than the counter: 500 * 1000000000 does not fit in 32 bits, and the sum has to be cut
    // to the top value without wrapping.
    long long add;
    int after;
  } cases[] = {
      {5, 3, 8},
      {kCounterMax - 10, 30, kCounterMax},  // a video's 30 stars near the top
      {kCounterMax, 1, kCounterMax},
      {kCounterMax - 100, 500LL * 1000000000, kCounterMax},
      {40, -30, 10},  // a paid continue
      {20, -30, 0},
      {-7, 1, 0},  // a counter that is already wrong comes back into range
  };
  for (auto& c : cases) {
    // addToCounter changes its argument and returns the new value too, so both are compared.
    int v = c.start;
    EXPECT_EQ(addToCounter(v, c.add), c.after) << c.start << " + " << c.add;
    EXPECT_EQ(v, c.after);
  }

  for (const char* key : {"star", "playTime", "level", "levelCount"}) w->prefs->SetInt(key, -3);
  // Clears earlier log lines, so that the count below is one line for each of the four negative
  // keys.
  w->takeEvents();
  Vars::loadVars();
  EXPECT_EQ(Vars::starCount, 0);
  EXPECT_EQ(Vars::playTime, 0);
  EXPECT_EQ(Vars::level, 0);
  EXPECT_EQ(Vars::levelCount, 0);
  int logged = 0;
  for (auto& e : w->takeEvents())
    if (e.contains("log") && e["log"].get<std::string>().find("is below 0") != std::string::npos) ++logged;
  EXPECT_EQ(logged, 4);
  w->prefs->SetInt("star", kCounterMax);
  Vars::loadVars();
  EXPECT_EQ(Vars::starCount, kCounterMax);
}

TEST_F(Foundation, SaveLevelWritesTheWholeRecord) {
  Vars::loadVars();
  Vars::saveLevel(3);
  std::string text = w->prefs->GetString("clearLevel");
  EXPECT_EQ(text.substr(0, 6), "0,0,1,");
  // 1400 stages of two characters each, a flag and a comma. Stage 3 is the third flag, at index 2.
  EXPECT_EQ(text.size(), 2800u);
  EXPECT_EQ(Vars::curLevel, 3);
  Vars::saveLevel(1401);  // no such stage: refused
  Vars::saveLevel(0);
  EXPECT_EQ(w->prefs->GetString("clearLevel"), text);
  // Test mode saves nothing, but only a developer has it.
  Vars::isTest = true;
  w->devKeys = true;
  Vars::saveLevel(5);
  EXPECT_EQ(w->prefs->GetString("clearLevel"), text);
  EXPECT_EQ(Vars::curLevel, 3);
  // isTest is still true here; without devKeys it has no effect and the save goes through.
  w->devKeys = false;
  Vars::saveLevel(5);
  EXPECT_EQ(Vars::curLevel, 5);
}

TEST_F(Foundation, TextConversions) {
  EXPECT_EQ(Vars::StringToBinary("kr"), "0110101101110010");
  EXPECT_EQ(Vars::BinaryToString("0110101101110010"), "kr");
  // 27506 is 0x6B72: 0x6B is 'k' and 0x72 is 'r'. In binary it has only 15 digits, so the leading
  // zero must be put back before the digits are split into eights.
  EXPECT_EQ(Vars::loasIntToCountryCode("27506"), "kr");
  EXPECT_EQ(Vars::BinaryToString("011010110"), "k");  // a partial byte at the end is dropped
  // One digit other than 0 or 1 empties the whole result, the good second byte included.
  EXPECT_EQ(Vars::BinaryToString("0110201101110010"), "");
  EXPECT_EQ(Vars::loasIntToCountryCode("abc"), "");
  EXPECT_EQ(Vars::loasIntToCountryCode("-5"), "");
}

TEST_F(Foundation, SingletonMadeOnceAndNoneAfterDestruction) {
  AudioManager* a = AudioManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(AudioManager::Instance(), a);
  EXPECT_EQ(w->FindObjectsOfType<AudioManager>().size(), 1u);
  EXPECT_EQ(a->gameObject->name, "AudioManager");
  EXPECT_TRUE(a->gameObject->survivesSceneChange());
  ASSERT_TRUE(Vars::soundSource);  // the clip holder came with it
  eng::Destroy(a->gameObject);
  frames(1);
  // Once the instance has been destroyed, asking for it gives null and makes no second one, so
  // callers must allow for null.
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  EXPECT_EQ(w->FindObjectsOfType<AudioManager>().size(), 0u);

  // Two placed in the scene: the first is used and nothing is made.
  BtnUtil* first = w->CreateObject("one")->AddComponent<BtnUtil>();
  w->CreateObject("two")->AddComponent<BtnUtil>();
  EXPECT_EQ(BtnUtil::Instance(), first);
  EXPECT_EQ(w->FindObjectsOfType<BtnUtil>().size(), 2u);
  EXPECT_EQ(w->Find("BtnUtil"), nullptr);
}

TEST_F(Foundation, GetSndFallsBackToTheButtonClick) {
  // Called for its side effect: it fills Vars::soundSource, which the next line dereferences.
  AudioManager::Instance();
  const SoundSource& s = *Vars::soundSource;
  EXPECT_EQ(s.getSnd("snd_park").name, "snd_park");
  // Names are matched with their case, so "SND_PARK" is as unknown as an empty name.
  for (const char* n : {"", "snd_nope", "SND_PARK"}) EXPECT_EQ(s.getSnd(n).name, "snd_btn") << n;
  EXPECT_GT(s.getSnd("snd_gameover").length, 0.5);
}

TEST_F(Foundation, EffectsMuteByVolumeOrNotAtAllAndEndWithTheirClip) {
  AudioManager* am = AudioManager::Instance();
  sounds();
  playSnd("snd_park", 0.2f);
  auto ev = sounds();
  ASSERT_EQ(ev.size(), 1u);
  // 0.2f widened to a double is not 0.2, so this equality needs the event to hold a rounded
  // volume.
  EXPECT_EQ(ev[0], json({{"sound", "snd_park"}, {"volume", 0.2}}));
  ASSERT_EQ(am->_activeAudio.size(), 1u);
  // A Ref turns false when its object is destroyed; the checks below rely on that, where a plain
  // pointer would dangle.
  eng::Ref<eng::AudioSource> voice = am->_activeAudio[0].source;
  double len = voice->clip.length;
  Vars::snd = 1;  // switched off mid-way: the started effect plays on
  // 60 frames make a second. The cast rounds down, so this stops at the clip's end or less than a
  // frame before it, with the voice still there; two more frames take it past the end.
  frames(static_cast<int>(len * 60));
  EXPECT_TRUE(voice);
  EXPECT_FLOAT_EQ(voice->volume, 0.2f);
  frames(2);
  EXPECT_FALSE(voice);
  frames(1);
  EXPECT_TRUE(am->_activeAudio.empty());

  EXPECT_EQ(am->Play(Vars::soundSource->getSnd("snd_btn"), 1.f), nullptr);
  // With sound off, Play without an object gives no voice, while Play on an object gives one at
  // volume 0. The event still shows the 0.5 asked for, marked as muted.
  eng::AudioSource* quiet = am->Play(Vars::soundSource->getSnd("snd_btn"), am->gameObject, 0.5f);
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(quiet->volume, 0.f);
  ev = sounds();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1], json({{"sound", "snd_btn"}, {"volume", 0.5}, {"muted", true}}));
}

TEST_F(Foundation, MusicVoiceSwitchesPausesAndFollowsTheSetting) {
  AudioManager* am = AudioManager::Instance();
  const auto& bgm = Vars::soundSource->getSnd("snd_bgm");
  Vars::bgm = 1;
  eng::AudioSource* v = am->PlayMusic(bgm, 0.2f);
  EXPECT_EQ(v->volume, 0.f);
  Vars::bgm = 0;
  // The voice was started at volume 0 and kept the 0.2 it was asked for; the changed setting
  // reaches it in the next frame.
  frames(1);
  EXPECT_FLOAT_EQ(v->volume, 0.2f);
  am->PauseMusic();
  sounds();
  EXPECT_EQ(am->PlayMusic(bgm, 0.3f), v);  // the same track goes on, still paused
  EXPECT_TRUE(sounds().empty());
  EXPECT_FALSE(v->isPlaying());
  am->UnpauseMusic();
  am->UnpauseMusic();  // playing already: nothing
  EXPECT_EQ(sounds(), std::vector<json>({{{"music", "unpause"}}}));
  am->StopMusic();
  // The empty name is what lets the next PlayMusic start the same track afresh; with the name
  // still set it would count as already playing.
  EXPECT_EQ(am->bgmName, "");
  am->PlayMusic(bgm, 0.2f);  // from the beginning again
  auto ev = sounds();
  EXPECT_EQ(ev.back(), json({{"music", "play"}, {"name", "snd_bgm"}, {"volume", 0.2}}));
  am->PlayMusic(Vars::soundSource->getSnd("snd_bgm_arcade"), 0.3f);
  EXPECT_EQ(am->soundObj->name, "Audio: snd_bgm_arcade");
  EXPECT_EQ(w->FindObjectsOfType<eng::AudioSource>().size(), 1u) << "one music voice for the whole run";
}

// Notes each message with the frame it arrived in, so a test can check the delay as well as the
// receiver.
struct Target : eng::ComponentT<Target> {
  static const eng::TypeInfo& Type();
  std::vector<std::string> got;
  void a() { got.push_back("a@" + std::to_string(eng::world().frameCount())); }
  void b() { got.push_back("b@" + std::to_string(eng::world().frameCount())); }
};
const eng::TypeInfo& Target::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<Target>("Target").message("a", &Target::a).message("b", &Target::b);
  return t;
}
QUARROW_COMPONENT(Target)

TEST_F(Foundation, BtnClickDeliversOnlyTheLastPressAfterPointTwoSeconds) {
  auto* t = w->CreateObject("ctrl")->AddComponent<Target>();
  frames(1);
  BtnUtil::Instance()->BtnClick("a", t->gameObject);
  frames(6);  // 0.1 s later another button
  BtnUtil::Instance()->BtnClick("b", t->gameObject);
  // The second press came at frame 7 and is due 12 frames (0.2 s) later, at 19; this stops at 18.
  // The first press, made at frame 1, would have come at 13, so an empty list also shows that it
  // was dropped.
  frames(11);
  EXPECT_TRUE(t->got.empty());
  frames(1);
  EXPECT_EQ(t->got, std::vector<std::string>{"b@19"});  // 0.3 s after the first press
  BtnUtil::Instance()->BtnClick("a", t->gameObject);
  eng::Destroy(t->gameObject);
  frames(20);  // the target went before the delivery: nothing happens
}

TEST_F(Foundation, ButtonImgSwapsTheLastCharacterAndScale) {
  eng::GameObject* b = w->CreateObject("btn");
  auto* s = b->AddComponent<eng::UISprite>();
  s->spriteName = "btn_pause_1";
  b->AddComponent<ButtonImg>();
  // Neither value comes back: ON sets the scale to 1.1 and OFF to 1, whatever it was before.
  b->localScale = {0.8f, 0.7f, 1};
  frames(1);
  b->SendMessage("ON");
  EXPECT_EQ(s->spriteName, "btn_pause_2");
  EXPECT_FLOAT_EQ(b->localScale.x, 1.1f);
  b->SendMessage("ON");
  EXPECT_EQ(s->spriteName, "btn_pause_2");
  b->SendMessage("OFF");
  EXPECT_EQ(s->spriteName, "btn_pause_1");
  EXPECT_FLOAT_EQ(b->localScale.y, 1.f);
  // The last character is replaced without a look at what it was, which is also why a second ON
  // changes nothing.
  s->spriteName = "pad_x";
  b->SendMessage("ON");
  EXPECT_EQ(s->spriteName, "pad_2");
}

}  // namespace
