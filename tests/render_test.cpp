// The renderer: a small scene built in code, drawn offscreen and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "art/palette.h"
#include "art/sprite_catalog.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "platform/game_world.h"
#include "platform/render/draw_list.h"
#include "platform/render/image.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "state/vars.h"

namespace {

struct Rgba {
  int r, g, b, a;
};

struct RenderTest : ::testing::Test {
  eng::World w;
  render::Renderer r;
  render::Image pic;
  eng::GameObject* root = nullptr;

  void SetUp() override {
    Vars::resetToStart();
    eng::setWorld(&w);
    // 720 × 1280 pixels for a 720 × 1280 unit layout: one pixel a unit, y flipped.
    w.screenWidth = 720;
    w.screenHeight = 1280;
    root = w.CreateObject("UI Root");
    root->AddComponent<eng::UIRoot>();
  }

  eng::UISprite* sprite(const std::string& name, eng::GameObject* parent, float x, float y, int size = 42) {
    eng::GameObject* o = w.CreateObject(name, parent ? parent : root);
    o->localPosition = {x, y, 0};
    auto* s = o->AddComponent<eng::UISprite>();
    s->spriteName = name;
    s->width = s->height = size;
    return s;
  }

  void draw(int pw = 720, int ph = 1280) {
    pic = render::Image::blank(pw, ph);
    cairo_t* cr = cairo_create(pic.surface());
    r.drawWorld(cr, pw, ph, w);
    cairo_destroy(cr);
    cairo_surface_flush(pic.surface());
  }

  // A pixel of the picture at a UI point (origin at the centre, y up) of the 720 × 1280 layout.
  Rgba at(double ux, double uy) const { return px(static_cast<int>(360 + ux), static_cast<int>(640 - uy)); }
  Rgba px(int x, int y) const {
    auto* row =
        cairo_image_surface_get_data(pic.surface()) + y * cairo_image_surface_get_stride(pic.surface());
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
  }
  static int diff(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
};

TEST_F(RenderTest, SpriteLandsWhereItsTransformsPutIt) {
  draw();
  const Rgba ground = at(0, 0);
  // A parent moved, turned a quarter and doubled: its child at local (50, 0) lands at (-100, 100) +
  // (0, 100) and covers 84 units.
  eng::GameObject* p = w.CreateObject("parent", root);
  p->localPosition = {-100, 100, 0};
  p->localRotation = 90;
  p->localScale = {2, 2, 1};
  sprite("block_3", p, 50, 0);
  draw();
  EXPECT_GT(diff(at(-100, 200), ground), 60);
  EXPECT_GT(diff(at(-100 + 36, 200 - 36), ground), 60);  // inside the doubled box
  EXPECT_LT(diff(at(-100 + 50, 200), ground), 4);        // just outside it
  EXPECT_LT(diff(at(-100, 100), ground), 4);             // the parent itself draws nothing
}

TEST_F(RenderTest, AlphaFadesTheSpriteAndEverythingBelowIt) {
  auto* s = sprite("block_2", nullptr, 0, 0);
  auto* child = sprite("block_2", s->gameObject, 0, 100);
  draw();
  const Rgba full = at(0, 0), fullChild = at(0, 100);
  s->setAlpha(0);
  child->gameObject->SetParent(root);  // out from under the invisible parent
  draw();
  const Rgba ground = at(0, 0);
  EXPECT_GT(diff(full, ground), 60);
  child->gameObject->SetParent(s->gameObject);
  s->setAlpha(0.5f);
  draw();
  for (auto [got, was] : {std::pair{at(0, 0), full}, std::pair{at(0, 100), fullChild}}) {
    EXPECT_NEAR(got.r, (was.r + ground.r) / 2.0, 3);
    EXPECT_NEAR(got.g, (was.g + ground.g) / 2.0, 3);
    EXPECT_NEAR(got.b, (was.b + ground.b) / 2.0, 3);
  }
  s->setAlpha(0);
  draw();
  EXPECT_LT(diff(at(0, 100), ground), 2) << "a child of a widget at alpha 0 is hidden with it";
}

TEST_F(RenderTest, FillShowsOnlyItsPart) {
  draw();
  const Rgba ground = at(0, 0);
  struct Case {
    const char* dir;
    bool invert;
    float amount;
    std::pair<int, int> shown, hidden;  // offsets from the centre, in units
  };
  const Case cases[] = {
      {"horizontal", false, 0.5f, {-15, 0}, {15, 0}}, {"horizontal", true, 0.5f, {15, 0}, {-15, 0}},
      {"vertical", false, 0.5f, {0, -15}, {0, 15}},   {"vertical", true, 0.5f, {0, 15}, {0, -15}},
      {"radial", false, 0.25f, {12, 12}, {-12, 12}},  {"radial", true, 0.25f, {-12, 12}, {12, 12}},
  };
  auto* s = sprite("block_5", nullptr, 0, 0, 84);
  for (const Case& c : cases) {
    s->fillDirection = c.dir;
    s->invert = c.invert;
    s->fillAmount = c.amount;
    draw();
    SCOPED_TRACE(std::string(c.dir) + (c.invert ? " inverted" : ""));
    EXPECT_GT(diff(at(c.shown.first, c.shown.second), ground), 40);
    EXPECT_LT(diff(at(c.hidden.first, c.hidden.second), ground), 4);
  }
  s->fillAmount = 0;
  draw();
  EXPECT_LT(diff(at(-15, -15), ground), 4);
}

TEST_F(RenderTest, TintMultipliesTheColours) {
  auto* s = sprite("block_4", nullptr, 0, 0, 84);
  draw();
  const Rgba plain = at(-20, 20);
  s->color = {1, 0, 0, 1};
  draw();
  const Rgba red = at(-20, 20);
  EXPECT_NEAR(red.r, plain.r, 2);
  EXPECT_LT(red.g, 40);  // the block's own green is gone (the ground behind it shows a little)
}

TEST_F(RenderTest, UnknownSpritesDrawNothingAndLabelsDrawText) {
  draw();
  const Rgba ground = at(0, 0);
  sprite("no_such_sprite_anywhere", nullptr, 0, 0, 200);
  eng::GameObject* o = w.CreateObject("label", root);
  o->localPosition = {0, -300, 0};
  auto* l = o->AddComponent<eng::UILabel>();
  l->text = "8888";
  l->fontSize = 80;
  l->width = 400;
  l->height = 100;
  draw();
  for (int y = -90; y <= 90; y += 10)
    for (int x = -90; x <= 90; x += 10) ASSERT_LT(diff(at(x, y), ground), 2) << x << "," << y;
  int inked = 0;
  for (int y = -330; y <= -270; y += 2)
    for (int x = -100; x <= 100; x += 2) inked += at(x, y).r > 200 && at(x, y).g > 200;
  EXPECT_GT(inked, 100) << "white text shows";
}

TEST_F(RenderTest, WiderPicturesAreLetterboxed) {
  sprite("block_1", nullptr, -360 + 21, 0);  // the layout's left edge
  draw(1440, 1280);                          // twice as wide as the layout
  const Rgba bar = px(100, 640);
  EXPECT_NEAR(bar.r, render::kBarColor[0] * 255, 2);
  EXPECT_NEAR(bar.b, render::kBarColor[2] * 255, 2);
  EXPECT_GT(diff(px(360 + 21, 640), bar), 60) << "the sprite sits at the layout's left edge";
}

// Redrawing only what changed gives the very picture a full redraw gives.
// Panels and the well's frame are kept as their two ends and one middle column; painted, they must be
// the picture drawn whole, at the layout's own scale and at a larger one.
TEST_F(RenderTest, CutPicturesPaintAsTheWholePicture) {
  struct Case {
    const char* name;
    int width, height, screenWidth;
  };
  for (const Case c : {Case{"panel_bg", 640, 760, 720}, Case{"panel_bg", 580, 860, 1080},
                       Case{"board_frame", 486, 822, 720}, Case{"board_frame", 488, 824, 1080}}) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.screenWidth));
    const int pw = c.screenWidth, ph = c.screenWidth * 16 / 9;
    const double k = pw / 720.0;
    w.screenWidth = pw;
    w.screenHeight = ph;
    eng::GameObject* o = w.CreateObject(c.name, root);
    auto* s = o->AddComponent<eng::UISprite>();
    s->spriteName = c.name;
    s->width = c.width;
    s->height = c.height;
    draw(pw, ph);
    EXPECT_LT(r.sprites().cachedBytes(), size_t(c.width * k) * size_t(c.height * k) * 4 / 3)
        << "not kept cut";
    // The same sprite drawn whole where the renderer put it, on the same ground.
    render::Image whole = render::Image::blank(pw, ph);
    cairo_t* cr = cairo_create(whole.surface());
    cairo_set_source_surface(cr, pic.surface(), 0, 0);
    cairo_paint(cr);
    cairo_rectangle(cr, pw / 2.0 - c.width * k / 2, ph / 2.0 - c.height * k / 2, c.width * k, c.height * k);
    cairo_clip(cr);
    art::setColor(cr, art::pal::kSkyBottom);
    cairo_paint(cr);
    cairo_translate(cr, pw / 2.0 - c.width * k / 2, ph / 2.0 - c.height * k / 2);
    cairo_scale(cr, k, k);
    art::drawSprite(cr, c.name, c.width, c.height);
    cairo_destroy(cr);
    cairo_surface_flush(whole.surface());
    const int stride = cairo_image_surface_get_stride(whole.surface());
    const unsigned char* a = cairo_image_surface_get_data(pic.surface());
    const unsigned char* b = cairo_image_surface_get_data(whole.surface());
    int worst = 0;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw * 4; ++x)
        worst = std::max(worst, std::abs(a[y * stride + x] - b[y * stride + x]));
    EXPECT_LE(worst, 8);  // rounding: a picture painted on the ground against the art drawn on it
    w.Destroy(o);
    w.step();
  }
}

TEST(PartialRedraw, MatchesAFullOne) {
  auto add = [](eng::World& w, const char* name, const char* sprite, float x, float y) {
    eng::GameObject* o = w.CreateObject(name, w.findPath("UI Root"));
    o->localPosition = {x, y, 0};
    auto* s = o->AddComponent<eng::UISprite>();
    s->spriteName = sprite;
    s->width = s->height = 84;
    return o;
  };
  struct Case {
    const char* what;
    std::function<void(eng::World&)> change;
    bool wholePicture;  // the change is expected to need a full redraw
  };
  auto sprite = [](eng::World& w, const char* n) { return w.findPath(n)->GetComponent<eng::UISprite>(); };
  const Case cases[] = {
      {"a sprite moves", [](eng::World& w) { w.findPath("UI Root/a")->localPosition.x += 30; }, false},
      {"a sprite goes", [](eng::World& w) { w.findPath("UI Root/b")->SetActive(false); }, false},
      {"a sprite comes", [&](eng::World& w) { add(w, "c", "block_6", 100, -100); }, false},
      {"a tint changes",
       [&](eng::World& w) {
         sprite(w, "UI Root/b")->color = {1, 0, 0, 1};
       },
       false},
      {"a fill changes", [&](eng::World& w) { sprite(w, "UI Root/a")->fillAmount = 0.5f; }, false},
      {"a label's text changes",
       [](eng::World& w) { w.findPath("UI Root/l")->GetComponent<eng::UILabel>()->text = "42"; }, false},
      {"an opaque sky comes over everything",
       [&](eng::World& w) {
         add(w, "sky", "bg_main", 0, 0)->GetComponent<eng::UISprite>()->width = 900;
         sprite(w, "UI Root/sky")->height = 1400;
       },
       true},
      {"the order changes",  // a moves above b, where it is on screen
       [](eng::World& w) {
         w.findPath("UI Root/a")->SetParent(w.CreateObject("top", w.findPath("UI Root")));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vars::resetToStart();
    eng::World w;
    eng::setWorld(&w);
    w.screenWidth = 720;
    w.screenHeight = 1280;
    w.CreateObject("UI Root")->AddComponent<eng::UIRoot>();
    add(w, "a", "block_1", 0, 0);
    add(w, "b", "block_2", 30, 20);  // overlaps a, drawn above it
    add(w, "far", "block_3", 5000, 0);
    eng::GameObject* lo = w.CreateObject("l", w.findPath("UI Root"));
    lo->localPosition = {0, -200, 0};
    auto* l = lo->AddComponent<eng::UILabel>();
    l->text = "1234";
    l->width = 300;
    l->height = 60;

    render::Renderer partial, whole;
    render::Image p = render::Image::blank(720, 1280), q = render::Image::blank(720, 1280);
    cairo_t* pc = cairo_create(p.surface());
    cairo_t* qc = cairo_create(q.surface());
    render::DrawList list;
    render::collectDrawList(w, list);
    partial.draw(pc, 720, 1280, render::layoutOf(w), list);
    whole.draw(qc, 720, 1280, render::layoutOf(w), list);
    c.change(w);
    render::collectDrawList(w, list);
    auto rects = partial.draw(pc, 720, 1280, render::layoutOf(w), list, true);
    whole.draw(qc, 720, 1280, render::layoutOf(w), list);
    cairo_destroy(pc);
    cairo_destroy(qc);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.size() == 1 && rects[0].width == 720 && rects[0].height == 1280, c.wholePicture);
    cairo_surface_flush(p.surface());
    cairo_surface_flush(q.surface());
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(p.surface())) * 1280;
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(p.surface()),
                          cairo_image_surface_get_data(q.surface()), bytes),
              0);
  }
}

// What an opaque picture over the whole screen hides (the screen under a full-screen advert) is not
// drawn, so its pictures are neither made nor kept; a cover that lets anything through hides nothing.
TEST_F(RenderTest, WhatAFullScreenOpaquePictureHidesIsNotDrawn) {
  struct Case {
    const char* what;
    const char* cover;
    int width;
    float alpha;
    float turn;
    size_t pictures;  // drawn in all: the hidden panel's and the cover's, as each needs one
  } cases[] = {
      {"a sky over all", "bg_main", 900, 1, 0, 1},
      {"a flat colour over all", "px_white", 900, 1, 0, 0},
      {"a sky a little faded", "bg_main", 900, 0.9f, 0, 2},
      {"a sky short of the left and right edges", "bg_main", 700, 1, 0, 2},
      {"a sky turned", "bg_main", 900, 1, 1, 2},
      {"a panel (round corners) over all", "panel_bg", 900, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    render::Renderer fresh;
    eng::GameObject* hidden = sprite("panel_bg", nullptr, 0, 0, 300)->gameObject;
    eng::UISprite* cover = sprite(c.cover, nullptr, 0, 0);
    cover->width = c.width;
    cover->height = 1400;
    cover->color.a = c.alpha;
    cover->gameObject->localRotation = c.turn;
    pic = render::Image::blank(720, 1280);
    cairo_t* cr = cairo_create(pic.surface());
    fresh.drawWorld(cr, 720, 1280, w);
    cairo_destroy(cr);
    EXPECT_EQ(fresh.sprites().picturesDrawn(), c.pictures);
    w.Destroy(hidden);
    w.Destroy(cover->gameObject);
    w.step();
  }
}

TEST_F(RenderTest, ChangesOffScreenRedrawNothing) {
  eng::GameObject* far = sprite("block_3", nullptr, 5000, 0)->gameObject;
  render::DrawList list;
  render::collectDrawList(w, list);
  render::Image p = render::Image::blank(720, 1280);
  cairo_t* cr = cairo_create(p.surface());
  r.draw(cr, 720, 1280, render::layoutOf(w), list);
  far->localPosition.y += 100;
  render::collectDrawList(w, list);
  EXPECT_TRUE(r.draw(cr, 720, 1280, render::layoutOf(w), list, true).empty());
  cairo_destroy(cr);
}

TEST(DrawList, HashFollowsWhatIsShown) {
  eng::World w;
  eng::setWorld(&w);
  eng::GameObject* o = w.CreateObject("a");
  auto* s = o->AddComponent<eng::UISprite>();
  s->spriteName = "block_1";
  render::DrawList a, b;
  render::collectDrawList(w, a);
  render::collectDrawList(w, b);
  EXPECT_EQ(a.hash, b.hash);
  ASSERT_EQ(a.items.size(), 1u);
  o->localPosition.x = 1;
  render::collectDrawList(w, b);
  EXPECT_NE(a.hash, b.hash);
  o->SetActive(false);
  render::collectDrawList(w, b);
  EXPECT_TRUE(b.items.empty());
}

TEST(Offscreen, WritesAPngOrSaysWhyNot) {
  eng::World w;
  eng::setWorld(&w);
  render::Renderer r;
  std::string err;
  std::string path = ::testing::TempDir() + "/render_test_shot.png";
  ASSERT_TRUE(render::writeScreenshot(r, w, 90, 160, path, err)) << err;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  EXPECT_EQ(cairo_image_surface_get_width(s), 90);
  cairo_surface_destroy(s);
  EXPECT_FALSE(render::writeScreenshot(r, w, 90, 160, "/nonexistent-dir/x.png", err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(render::writeScreenshot(r, w, 0, 160, path, err));
}

}  // namespace

namespace {

// A big window's classic game: frames that redraw only the moved piece keep every picture that shows
// (none is drawn again however large), and a full-screen scrim is filled, not kept as a picture.
TEST(BigWindow, PartialFramesKeepWhatShowsAndScrimsNeedNoPicture) {
  Vars::resetToStart();
  platform::WorldOptions o;
  o.screenWidth = 1080;
  o.screenHeight = 1920;
  auto w = platform::makeGameWorld(o);
  ASSERT_TRUE(w->loadSceneNow("Main2"));
  for (int i = 0; i < 3; ++i) w->step();
  render::Renderer r;
  render::Image pic = render::Image::blank(1080, 1920);
  cairo_t* cr = cairo_create(pic.surface());
  render::DrawList list;
  auto frame = [&](bool partial) {
    render::collectDrawList(*w, list);
    r.draw(cr, 1080, 1920, render::layoutOf(*w), list, partial);
  };
  frame(false);
  const size_t drawn = r.sprites().picturesDrawn();
  eng::GameObject* piece = w->findPath("moveBlock");
  for (int i = 0; i < 20; ++i) {
    piece->localPosition.x += i % 2 ? -42 : 42;
    frame(true);
  }
  EXPECT_EQ(r.sprites().picturesDrawn(), drawn) << "a picture on screen was dropped and drawn again";
  // The pause panel's scrim covers 3300 x 2400 pixels; its panel alone is some 4.5 MB.
  const size_t before = r.sprites().cachedBytes();
  w->findPath("UI Root/pausePanel")->localPosition = {0, 0, 0};
  frame(true);
  EXPECT_LT(r.sprites().cachedBytes() - before, size_t{8} << 20);
  cairo_destroy(cr);
  w.reset();
  eng::setWorld(nullptr);
}

}  // namespace
