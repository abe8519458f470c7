// Effect objects: each removes itself on time, the bomb reports where it landed, and the curve.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "core/block_bg.h"
#include "effects/bezier.h"
#include "effects/boom_effect.h"
#include "effects/break_chine.h"
#include "effects/effect_script.h"
#include "effects/effect_script1.h"
#include "engine/type_builder.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "services/ad_mob_manager.h"
#include "state/vars.h"

namespace {

using eng::GameObject;
using eng::Vec3;

// Stands in for a mode controller: remembers each landing it hears of.
class LandingProbe : public eng::ComponentT<LandingProbe> {
 public:
  static const eng::TypeInfo& Type() {
    static const eng::TypeInfo t =
        eng::TypeBuilder<LandingProbe>("LandingProbe").message("boomBlock", &LandingProbe::boomBlock);
    return t;
  }
  std::vector<eng::Ref<GameObject>> landed;
  std::vector<uint64_t> atFrame;
  void boomBlock(GameObject* cell) {
    landed.emplace_back(cell);
    atFrame.push_back(eng::world().frameCount());
  }
  bool wantsUpdate() const override { return false; }
};

struct Effects : ::testing::Test {
  std::unique_ptr<eng::World> w;
  GameObject* layer = nullptr;

  void SetUp() override {
    Vars::resetToStart();
    AudioManager::resetForNewWorld();
    AdMobManager::resetForNewWorld();
    platform::WorldOptions o;
    o.recordEvents = true;
    w = platform::makeGameWorld(o);
    layer = w->CreateObject("effectPanel");
  }
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
  GameObject* spawn(const std::string& templ, Vec3 at = {}) {
    GameObject* t = w->findTemplate(templ);
    EXPECT_NE(t, nullptr) << "no template " << templ;
    if (!t) return nullptr;
    GameObject* o = eng::Instantiate(t, layer);
    o->localPosition = at;
    return o;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
};

// Frames after the frame it starts in until the object is gone: the delays on the 1/60 s clock
// (0.07 s is 5 frames, 0.2 s 12, 0.4 s 24, 0.7 s 42, 1 s 60).
TEST_F(Effects, EachRemovesItselfOnTime) {
  struct Case {
    const char* templ;
    int framesAfterStart;
  } cases[] = {
      {"effect", 60},         // ClearEffect, 1 s
      {"levelupEffect", 60},  // ClearEffect, 1 s
      {"tEffect", 24},        // T_Effect, 0.4 s
      {"scoreEffect", 42},    // scoreEff, 0.7 s
      {"boom", 25},           // BoomEffect: four frames 0.07 s apart, gone on the fifth call
      {"breakEffect", 36},    // breakChine: frames 1, 2, 3 for 0.2 s each, gone with frame 4
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.templ);
    eng::Ref<GameObject> o = spawn(c.templ);
    frames(1);  // starts
    frames(c.framesAfterStart - 1);
    EXPECT_TRUE(o) << "gone too early";
    frames(1);
    EXPECT_FALSE(o) << "still there";
  }
}

TEST_F(Effects, ExplosionAndChainShowTheirFramesInTurn) {
  eng::Ref<GameObject> boom = spawn("boom");
  frames(1);
  auto* img = boom->GetComponent<eng::UISprite>();
  EXPECT_EQ(img->spriteName, "eff_present_2_1");
  EXPECT_EQ(boom->localScale, (Vec3{0.3f, 0.3f, 1}));
  for (int f = 2; f <= 5; ++f) {
    frames(4);
    EXPECT_EQ(img->spriteName, "eff_present_2_" + std::to_string(f - 1));
    frames(1);
    EXPECT_EQ(img->spriteName, "eff_present_2_" + std::to_string(f));
    EXPECT_EQ(boom->localScale, (Vec3{0.3f, 0.3f, 1}));
  }

  eng::Ref<GameObject> chain = spawn("breakEffect");
  frames(1);
  auto* link = chain->GetComponent<eng::UISprite>();
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(link->spriteName, "chain01_0" + std::to_string(f));
    frames(12);
  }
  EXPECT_FALSE(chain);
}

TEST_F(Effects, BombReportsItsLandingOnTheCellItWasAimedAt) {
  // The cell stands in another panel than the effect layer; the bomb aims at where it is drawn.
  GameObject* board = w->CreateObject("board");
  board->localPosition = {100, 50, 0};
  GameObject* cellObj = w->CreateObject("cell", board);
  cellObj->localPosition = {400, -50, 0};
  auto* cell = cellObj->AddComponent<Block_BG>();
  GameObject* controller = w->CreateObject("GameManager");
  auto* probe = controller->AddComponent<LandingProbe>();

  eng::Ref<GameObject> bomb = spawn("boomEffect");
  auto* fly = bomb->GetComponent<EffectScript1>();
  fly->setTarget(cell, controller);
  EXPECT_EQ(fly->targetPos, (Vec3{500, 0, 0}));
  EXPECT_FLOAT_EQ(fly->addTime, 0.016f);
  EXPECT_TRUE(fly->start);
  w->takeEvents();

  uint64_t first = w->frameCount() + 1;
  frames(31);
  EXPECT_TRUE(probe->landed.empty());
  frames(1);
  ASSERT_EQ(probe->landed.size(), 1u);
  EXPECT_EQ(probe->landed[0].get(), cellObj);
  EXPECT_EQ(probe->atFrame[0], first + 31) << "lands on the 32nd tick";
  EXPECT_NEAR(fly->t, 0.512f, 1e-4);
  EXPECT_FALSE(fly->start);
  bool logged = false;
  for (auto& e : w->takeEvents())
    logged = logged || e == nlohmann::json{{"message", "boomBlock"}, {"to", "GameManager"}};
  EXPECT_TRUE(logged);

  frames(17);
  EXPECT_TRUE(bomb);
  frames(1);
  EXPECT_FALSE(bomb) << "removed 0.3 s after landing";
  EXPECT_EQ(probe->landed.size(), 1u);
}

TEST_F(Effects, FlightsThatReportNothing) {
  GameObject* controller = w->CreateObject("GameManager");
  auto* probe = controller->AddComponent<LandingProbe>();

  // Aimed at a bare point: lands and goes without a word.
  eng::Ref<GameObject> bomb = spawn("boomEffect", {221, -560, 0});
  bomb->GetComponent<EffectScript1>()->setTargetPos(221, -60, 0);
  frames(32 + 18);
  EXPECT_FALSE(bomb);

  // The target cell went away during the flight: no report of an empty cell.
  GameObject* cellObj = w->CreateObject("cell");
  cellObj->localPosition = {300, 0, 0};
  eng::Ref<GameObject> bomb2 = spawn("boomEffect");
  bomb2->GetComponent<EffectScript1>()->setTarget(cellObj->AddComponent<Block_BG>(), controller);
  eng::Destroy(cellObj);
  frames(60);
  EXPECT_FALSE(bomb2);

  // From beyond 2500 units the curve parameter never grows: the flight never ends.
  eng::Ref<GameObject> far = spawn("boomEffect", {-2600, 0, 0});
  auto* fly = far->GetComponent<EffectScript1>();
  fly->setTargetPos(0, 0, 0);
  EXPECT_LT(fly->addTime, 0);
  frames(600);
  EXPECT_TRUE(far);
  EXPECT_TRUE(fly->start);

  EXPECT_TRUE(probe->landed.empty());
}

TEST_F(Effects, MissionTokenFliesToThePanelALittleFaster) {
  // 500 units from (249, -200): 0.016 a tick, times 1.2, passes 0.5 on the 27th tick.
  eng::Ref<GameObject> token = spawn("missionEffect", {-251, -200, 0});
  frames(1);
  auto* fly = token->GetComponent<EffectScript>();
  EXPECT_EQ(fly->targetPos, (Vec3{249, -200, 0}));
  EXPECT_FLOAT_EQ(fly->addTime, 0.016f);
  frames(25);
  EXPECT_TRUE(fly->start);
  frames(1);
  EXPECT_FALSE(fly->start);
  frames(17);
  EXPECT_TRUE(token);
  frames(1);
  EXPECT_FALSE(token);
}

TEST_F(Effects, TestFlightParksTheTokenInsteadOfRemovingIt) {
  eng::Ref<GameObject> token = spawn("missionEffect", {-251, -200, 0});
  token->GetComponent<EffectScript>()->test = true;
  frames(27 + 60);
  ASSERT_TRUE(token);
  Vec3 p = token->localPosition;
  EXPECT_EQ(p.x, std::floor(p.x));
  EXPECT_EQ(p.y, std::floor(p.y));
  EXPECT_TRUE(p.x >= 0 && p.x <= 299 && p.y >= 0 && p.y <= 399) << p.x << "," << p.y;
}

TEST(Bezier, PassesThroughItsEndsAndFollowsMovedPoints) {
  Bezier b({10, 20, 0}, {300, -40, 5}, {-80, 120, 0}, {500, -300, 0});
  EXPECT_EQ(b.GetPointAtTime(0), (Vec3{10, 20, 0}));
  Vec3 end = b.GetPointAtTime(1);
  EXPECT_NEAR(end.x, 500, 1e-3);
  EXPECT_NEAR(end.y, -300, 1e-3);
  // Halfway, the curve of the control points p0, p0 + p1, p3 + p2, p3 (the usual cubic form).
  Vec3 c0 = b.p0, c1 = b.p0 + b.p1, c2 = b.p3 + b.p2, c3 = b.p3;
  Vec3 mid = (c0 + c1 * 3 + c2 * 3 + c3) * 0.125f;
  Vec3 got = b.GetPointAtTime(0.5f);
  EXPECT_NEAR(got.x, mid.x, 1e-3);
  EXPECT_NEAR(got.y, mid.y, 1e-3);
  EXPECT_NEAR(got.z, mid.z, 1e-3);
  // Moving a point remakes the curve.
  b.p3 = {-100, 40, 0};
  end = b.GetPointAtTime(1);
  EXPECT_NEAR(end.x, -100, 1e-3);
  EXPECT_NEAR(end.y, 40, 1e-3);
  b.p0 = {7, 7, 7};
  EXPECT_EQ(b.GetPointAtTime(0), (Vec3{7, 7, 7}));
}

TEST_F(Effects, LocalisedPictureTakesTheCountryEnding) {
  struct Case {
    const char* code;
    const char* shows;
  } cases[] = {
      {"kr", "txt_levelup_kr"}, {"jp", "txt_levelup_jp"}, {"en", "txt_levelup"}, {"", "txt_levelup"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.code);
    Vars::countryCode = c.code;
    GameObject* sign = spawn("levelupEffect");
    frames(1);
    EXPECT_EQ(sign->GetComponent<eng::UISprite>()->spriteName, c.shows);
  }
}

}  // namespace
