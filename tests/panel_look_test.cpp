// Every panel of the title and the classic game, drawn from the real scenes: a scrim darkens what is
// behind it, and the panel itself is opaque, so nothing behind shows through what it says.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>

#include "engine/ui/widget.h"
#include "engine/world.h"
#include "modes/arcade/acade_manager.h"
#include "modes/classic/game_manager.h"
#include "modes/level/level_manager.h"
#include "platform/game_world.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "state/vars.h"
#include "tests/support/fresh_world.h"
#include "ui/title_manager.h"

namespace {

struct Px {
  int r, g, b;
  int light() const { return r + g + b; }
  int diff(const Px& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

struct PanelLook : ::testing::Test {
  std::unique_ptr<eng::World> w;
  render::Renderer renderer;
  render::Image pic;
  // Outside every panel: the top and bottom of the screen, as the scene shows them with no panel.
  static constexpr eng::Vec3 kOutside[] = {{-300, 600, 0}, {0, 610, 0}, {300, -610, 0}};
  Px bare[3];

  void load(const std::string& scene) {
    platform::WorldOptions o;
    o.screenWidth = 720;
    o.screenHeight = 1280;
    w = support::freshWorld(o);
    ASSERT_TRUE(w->loadSceneNow(scene));
    frames(2);
    draw();
    for (int i = 0; i < 3; ++i) bare[i] = at(kOutside[i]);
  }
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
  void draw() {
    pic = render::Image::blank(720, 1280);
    cairo_t* cr = cairo_create(pic.surface());
    renderer.drawWorld(cr, 720, 1280, *w);
    cairo_destroy(cr);
    cairo_surface_flush(pic.surface());
  }
  // The picture at a point in UI units (one pixel a unit on this screen, origin at the centre).
  Px at(eng::Vec3 p) const {
    const int x = static_cast<int>(360 + p.x), y = static_cast<int>(640 - p.y);
    auto* row =
        cairo_image_surface_get_data(pic.surface()) + y * cairo_image_surface_get_stride(pic.surface());
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  }

  // `open` shows the panel whose container is at `path`; its scrim is the child `scrim`, its body the
  // child "panel".
  void check(const std::string& what, const std::string& path, const char* scrim,
             const std::function<void()>& open) {
    SCOPED_TRACE(what);
    open();
    frames(30);  // past any pop-in
    eng::GameObject* panel = w->findPath(path);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    draw();
    for (int i = 0; i < 3; ++i)
      EXPECT_LT(at(kOutside[i]).light(), bare[i].light() * 6 / 10 + 3) << "no scrim darkens point " << i;

    // Behind the panel, without its scrim, a white screen and then a black one: inside its body the
    // picture must not change.
    eng::GameObject* body = panel->FindChild("panel");
    ASSERT_NE(body, nullptr);
    auto* bodySprite = body->GetComponent<eng::UISprite>();
    ASSERT_NE(bodySprite, nullptr);
    eng::GameObject* dim = panel->FindChild(scrim);
    ASSERT_NE(dim, nullptr);
    dim->SetActive(false);
    eng::GameObject* probe = w->CreateObject("probe", panel->parent());
    auto* s = probe->AddComponent<eng::UISprite>();
    s->spriteName = "px_white";
    s->width = s->height = 4000;
    panel->SetAsLastSibling();
    const eng::Vec3 c = body->worldPosition();
    const float hw = bodySprite->width / 2.f - 40, hh = bodySprite->height / 2.f - 40;
    const eng::Vec3 inside[] = {c, {c.x - hw, c.y - hh, 0}, {c.x + hw, c.y + hh, 0}, {c.x - hw, c.y + hh, 0}};
    draw();
    Px onWhite[4];
    for (int i = 0; i < 4; ++i) onWhite[i] = at(inside[i]);
    s->color = {0, 0, 0, 1};
    draw();
    for (int i = 0; i < 4; ++i)
      EXPECT_LE(at(inside[i]).diff(onWhite[i]), 3) << "the panel shows through at " << i;
    w->Destroy(probe);
    dim->SetActive(true);
    frames(1);
  }
};

TEST_F(PanelLook, TitlePanelsDimWhatIsBehindAndHideIt) {
  load("Title");
  TitleManager* t = w->Find("TitleManager")->GetComponent<TitleManager>();
  check("settings", "UI Root/settingPanel", "dim", [&] { t->openSetting(); });
  check("reset question", "UI Root/resetPanel", "dim", [&] { t->resetAskClick(); });
  t->closeSetting();
  check("exit question", "UI Root/exitPanel", "dim", [&] { t->exitGame(); });
  t->cancel();
  check("leaderboard chooser", "UI Root/selectRankPanel", "dim", [&] {
    w->findPath("UI Root/selectRankPanel")->localPosition = {0, 0, 0};
  });
  w->findPath("UI Root/selectRankPanel")->localPosition = {-3500, 0, 0};
  frames(1);
  check("shop", "UI Root/shop", "blind", [&] { t->openShop(); });
}

TEST_F(PanelLook, GamePanelsDimWhatIsBehindAndHideIt) {
  load("Main2");
  GameManager* gm = w->Find("GameManager")->GetComponent<GameManager>();
  check("pause", "UI Root/pausePanel", "blind", [&] { gm->pauseGame(); });
  gm->resumeGame();
  frames(1);
  check("continue offer", "UI Root/continuePanel", "blind", [&] { gm->gameOver(); });
  check("shop over the offer", "UI Root/shop", "blind", [&] { gm->continueOk(); });
  gm->shopCloseBtn();
  frames(1);
  check("final result", "UI Root/pausePanel", "blind", [&] { gm->continueClose(); });
}

// One colour rule for every question: the choice that loses something (quit, reset) is drawn in the
// warning red, the other is not; a question that loses nothing (the level's review) has no red at all.
TEST_F(PanelLook, OnlyTheChoiceThatLosesSomethingIsInTheWarningColour) {
  auto red = [](Px p) { return p.r > p.g + 70 && p.r > p.b + 70; };
  struct Case {
    const char* what;
    const char* scene;
    const char* panel;  // the question's panel, its buttons yesBtn and noBtn
    bool yesLoses;
  } cases[] = {
      {"quit", "Title", "UI Root/exitPanel/panel", true},
      {"reset", "Title", "UI Root/resetPanel/panel", true},
      {"review", "Level2", "UI Root/reviewPanel/panel", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.scene);
    if (std::string(c.what) == "quit") w->Find("TitleManager")->GetComponent<TitleManager>()->exitGame();
    if (std::string(c.what) == "reset") {
      w->Find("TitleManager")->GetComponent<TitleManager>()->openSetting();
      w->Find("TitleManager")->GetComponent<TitleManager>()->resetAskClick();
    }
    if (std::string(c.what) == "review")
      w->Find("LevelManager")->GetComponent<LevelManager>()->reviewPanel->SetActive(true);
    frames(30);
    eng::GameObject* panel = w->findPath(c.panel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    draw();
    // The pill's face beside its word.
    auto face = [&](const char* button) {
      eng::GameObject* b = panel->FindChild(button);
      EXPECT_NE(b, nullptr) << button;
      eng::Vec3 p = b ? b->worldPosition() : eng::Vec3{};
      return at({p.x - 80, p.y, 0});
    };
    EXPECT_EQ(red(face("yesBtn")), c.yesLoses);
    EXPECT_FALSE(red(face("noBtn")));
  }
}

// The pause and result panels of the three single-player modes: nothing on them leaves a wide empty
// band across the panel's body (the rows stand close to what they belong to), and the level's pause
// has the same headline picture as classic's, whatever its result panel said before.
struct PausePanels : PanelLook {
  PlayCore* core = nullptr;
  void open(const char* scene) {
    load(scene);
    for (const char* name : {"GameManager", "AcadeManager", "LevelManager"})
      if (eng::GameObject* o = w->Find(name)) {
        if (auto* g = o->GetComponent<GameManager>()) core = g;
        if (auto* a = o->GetComponent<AcadeManager>()) core = a;
        if (auto* l = o->GetComponent<LevelManager>()) core = l;
      }
    ASSERT_NE(core, nullptr);
    frames(240);  // past the level's goals preview
  }
  // The tallest run of rows inside the body, between its rims, with nothing drawn on the body.
  int widestEmptyBand() {
    frames(30);
    draw();
    eng::GameObject* body = w->findPath("UI Root/pausePanel/panel");
    EXPECT_NE(body, nullptr);
    if (!body) return 0;
    auto* sprite = body->GetComponent<eng::UISprite>();
    const eng::Vec3 c = body->worldPosition();
    const int hw = static_cast<int>(sprite->width / 2), hh = static_cast<int>(sprite->height / 2);
    int run = 0, widest = 0;
    for (int y = static_cast<int>(c.y) + hh - 40; y > static_cast<int>(c.y) - hh + 40; --y) {
      // The body's own colour on this row (it shades from top to bottom only).
      const Px ground = at({c.x - hw + 34, float(y), 0});
      bool empty = true;
      for (int x = static_cast<int>(c.x) - hw + 50; x < static_cast<int>(c.x) + hw - 50 && empty; x += 3)
        empty = at({float(x), float(y), 0}).diff(ground) <= 24;
      run = empty ? run + 1 : 0;
      widest = std::max(widest, run);
    }
    return widest;
  }
};

TEST_F(PausePanels, NoWideEmptyBandOnPauseOrResult) {
  struct Case {
    const char* what;
    const char* scene;
    bool result;  // the final result (a refused continue), else the pause
  } cases[] = {
      {"classic pause", "Main2", false},  {"classic result", "Main2", true},
      {"arcade pause", "Arcade2", false}, {"arcade result", "Arcade2", true},
      {"level pause", "Level2", false},   {"level failed", "Level2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.scene);
    if (c.result) {
      core->gameOver();
      frames(30);
      core->continueClose();
    } else {
      core->pauseGame();
    }
    EXPECT_LT(widestEmptyBand(), 100);
  }
}

TEST_F(PausePanels, TheLevelsPauseHasTheHeadlineOfEveryMode) {
  open("Main2");
  core->pauseGame();
  frames(30);
  eng::GameObject* classic = w->findPath("UI Root/pausePanel/resultImg");
  ASSERT_NE(classic, nullptr);
  const std::string picture = classic->GetComponent<eng::UISprite>()->spriteName;
  const eng::Vec3 where = classic->worldPosition();

  open("Level2");
  auto* level = static_cast<LevelManager*>(core);
  auto expectPauseHeadline = [&](const char* after) {
    SCOPED_TRACE(after);
    level->pauseGame();
    frames(30);
    eng::GameObject* img = w->findPath("UI Root/pausePanel/resultImg");
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(img->activeInHierarchy());
    EXPECT_EQ(img->GetComponent<eng::UISprite>()->spriteName, picture);
    EXPECT_EQ(img->worldPosition(), where);
    // No word of an earlier result is shown with it.
    eng::GameObject* word = w->findPath("UI Root/pausePanel/resultTxt");
    ASSERT_NE(word, nullptr);
    EXPECT_FALSE(word->activeInHierarchy()) << word->GetComponent<eng::UILabel>()->text;
    level->resumeGame();
    frames(2);
  };
  expectPauseHeadline("a fresh level");
  // A failed level, then a paid continue.
  Vars::starCount = 500;
  level->gameOver();
  frames(30);
  level->continueOk();
  frames(120);
  expectPauseHeadline("a paid continue");
  // A failed level shown, then played again.
  level->gameOver();
  frames(30);
  level->continueClose();
  frames(30);
  ASSERT_FALSE(w->findPath("UI Root/pausePanel/resultImg")->activeInHierarchy()) << "the result has its own";
  level->replayGame();
  frames(240);
  expectPauseHeadline("a failed level played again");
}

}  // namespace
