// The sprite catalog, the atlas and label text.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "art/sprite_atlas.h"
#include "art/sprite_catalog.h"
#include "art/sprite_registry.h"
#include "art/text_layout.h"
#include "art/text_render.h"

// Fontconfig and Pango keep per-process font caches that they never free; under LeakSanitizer those
// are not the game's leaks.
extern "C" const char* __lsan_default_suppressions() {
  // Each entry is "leak:" and a piece of a module's name, and a newline ends it. The sanitizer's
  // runtime finds this hook by its plain C name, so it has to stay extern "C" and outside the
  // unnamed namespace.
  return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:libpango-1.0.so\n";
}

namespace {

// A sprite drawn alone into a clear image.
struct Picture {
  int w, h;
  // Rows lie one after another without padding, w * h words in total. A word is cairo's ARGB32:
  // alpha in the top byte and colour already multiplied by it.
  std::vector<uint32_t> px;
  // x must be in 0..w-1 and y in 0..h-1. The cast comes first so that the product is worked out in
  // size_t, not int.
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  static int alpha(uint32_t p) { return static_cast<int>(p >> 24); }
  // Alpha up to 8 of 255 counts as empty, so a faint trace of smoothing does not pass for a
  // drawing: 8 is still blank, 9 is not.
  bool blank() const {
    return std::none_of(px.begin(), px.end(), [](uint32_t p) { return alpha(p) > 8; });
  }
};

// The answer of drawSprite goes out through drawn when the caller gives one, so a test can check
// the answer and the pixels separately.
Picture draw(const std::string& name, int w, int h, bool* drawn = nullptr) {
  Picture pic{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0u)};
  // Cairo paints straight into the vector's memory, so px must not be resized while the surface
  // lives. The stride is w * 4 because rows have no padding.
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pic.px.data()),
                                                           CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(s);
  const bool ok = art::drawSprite(cr, name, w, h);
  if (drawn) *drawn = ok;
  cairo_destroy(cr);
  // Flushing finishes pending drawing before the pixels are read directly. The surface is let go
  // before pic is returned, so nothing of cairo's still points at the buffer.
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
  return pic;
}

// The name must have a size, as the optional is opened unchecked. Scale is pixels per unit, and a
// side is kept to at least 1 pixel: 3 units at 0.5 round to 2 pixels, 1 unit at 0.25 rounds to 0
// and becomes 1.
Picture drawNatural(const std::string& name, double scale = 1.0) {
  const art::SpriteSize s = *art::spriteSize(name);
  return draw(name, std::max(1, static_cast<int>(std::lround(s.width * scale))),
              std::max(1, static_cast<int>(std::lround(s.height * scale))));
}

TEST(ArtCatalog, EveryKnownNameHasASizeAndDrawsSomething) {
  const auto& names = art::knownSpriteNames();
  ASSERT_FALSE(names.empty());
  // A set drops repeats, so the two sizes agree exactly when no name is listed twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "duplicate names";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(art::hasSprite(name));
    // A listed name stands for itself; aliases resolve to a drawing but are not themselves in the
    // list.
    EXPECT_EQ(art::canonicalSpriteName(name), name);
    const auto size = art::spriteSize(name);
    ASSERT_TRUE(size.has_value());
    EXPECT_GT(size->width, 0);
    EXPECT_GT(size->height, 0);
    EXPECT_LE(size->width, 768);
    EXPECT_LE(size->height, 1280);
    // Wide sprites are drawn at a quarter to keep the loop cheap: 768 units become 192 pixels,
    // while 200 units at a half become 100.
    EXPECT_FALSE(drawNatural(name, size->width > 200 ? 0.25 : 0.5).blank());
  }
}

TEST(ArtCatalog, TheFamiliesTheGameNamesAreComplete) {
  // This is a lower bound: the test looks up these names in the catalog, and further names there
  // do no harm.
  std::vector<std::string> expected = {"block_back01",
                                       "chain_01",
                                       "chain_02",
                                       "icon_best",
                                       "x2",
                                       "x3",
                                       "x4",
                                       "-hd",
                                       "kr-hd",
                                       "jp-hd",
                                       "us-hd",
                                       "bt_soundon",
                                       "bt_soundoff",
                                       "bt_check_01",
                                       "bt_check_02",
                                       "bt_sound01_01",
                                       "bt_sound02_01",
                                       "levelselect_01",
                                       "levelselect_02",
                                       "levelselect_03",
                                       "mission_score",
                                       "mission_line",
                                       "mission_x2",
                                       "mission_x3",
                                       "mission_x4"};
  for (int i = 1; i <= 9; ++i) expected.push_back("block_" + std::to_string(i));
  for (int i = 1; i <= 4; ++i) expected.push_back("chain01_0" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) expected.push_back("eff_present_2_" + std::to_string(i));
  for (int i = 1; i <= 60; ++i) expected.push_back("class_1_" + std::to_string(i));
  // Nine stems with three language codes add 27 names, title_pause_kr to puchase03_en.
  for (const char* stem : {"title_pause_", "title_result_", "clear_", "fail_", "win_", "lose_", "puchase01_",
                           "puchase02_", "puchase03_"})
    for (const char* code : {"kr", "jp", "en"}) expected.push_back(std::string(stem) + code);
  const auto& known = art::knownSpriteNames();
  for (const std::string& name : expected)
    EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name;
  // Every button exists in both looks, of one size.
  for (const std::string& name : known) {
    // The pairs are found from the normal look: btn_pause1 leads to btn_pause2. A name ending in 2
    // is passed over here and checked through its partner.
    if (!name.starts_with("btn_") || !name.ends_with("1")) continue;
    const std::string pressed = name.substr(0, name.size() - 1) + "2";
    // This has to be an ASSERT, since the size checks below open the optional for the pressed
    // name.
    ASSERT_NE(std::find(known.begin(), known.end(), pressed), known.end()) << pressed;
    EXPECT_EQ(art::spriteSize(name)->width, art::spriteSize(pressed)->width) << name;
    EXPECT_EQ(art::spriteSize(name)->height, art::spriteSize(pressed)->height) << name;
  }
}

TEST(ArtCatalog, NamesTheGameBuildsResolveToADrawing) {
  struct Case {
    const char* name;
    const char* drawnAs;
  };
  // Several fallbacks meet here. A number outside its family mostly goes to the nearest end
  // (chain_00 to chain_01, x12 to x9), but a class level wraps above 60: 75 - 60 = 15 and 140 -
  // 120 = 20. A missing or unknown language falls back to English.
  const Case cases[] = {
      {"block_0", "block_9"},         // a level cell code below 10: look 0
      {"block_42", "block_9"},        // a damaged level text
      {"chain_03", "chain_02"},       // more chains than two
      {"chain_00", "chain_01"},       //
      {"chain01_05", "chain01_04"},   //
      {"class_1_0", "class_1_0"},     // level 0 (badge hidden, sprite still set)
      {"class_1_-3", "class_1_0"},    //
      {"class_1_75", "class_1_15"},   // a level above 60 wraps, as the game tints it
      {"class_1_140", "class_1_20"},  //
      {"x1", "x1"},                   // a one-row mission's badge
      {"x12", "x9"},                  //
      {"eff_present_2_9", "eff_present_2_5"},
      {"title_pause_", "title_pause_en"},  // no country code yet
      {"title_result_us", "title_result_en"},
      {"title", "title_en"},                    // the localising component leaves English names bare
      {"title_jp", "title_jp"},                 //
      {"txt_level_", "txt_level_en"},           //
      {"txt_level_kr", "txt_level_kr"},         //
      {"title_pause_en_kr", "title_pause_kr"},  // localising a picture already named in English
      {"block_3_kr", "block_3"},                // a language ending on a picture without languages
      {"KR-hd", "kr-hd"},                       //
      {"zz-hd", "-hd"},                         // any other country: the globe
      {"bt_soundo2", "bt_soundon"},             // the pressed-look rule on names that do not end in 1 or 2
      {"bt_soundof1", "bt_soundoff"},           //
      {"block_back02", "block_back01"},         //
      {"btn_pause2", "btn_pause2"},             // a real pressed look stays itself
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(art::hasSprite(c.name)) << c.name;
    // The "?" matches no expected name in the table, so an unresolved name fails here with a
    // readable message instead of opening an empty optional.
    EXPECT_EQ(art::canonicalSpriteName(c.name).value_or("?"), c.drawnAs) << c.name;
    EXPECT_TRUE(art::spriteSize(c.name).has_value()) << c.name;
  }
}

TEST(ArtCatalog, UnknownNamesAreRefusedAndDrawNothing) {
  // Bare stems such as "block_" are refused, unlike "title_pause_", which has a default language.
  // The length 8 on the block_1 string keeps its zero byte; without it the text would end at
  // "block_1", a known name.
  const std::string refused[] = {"",
                                 "nope",
                                 "block_",
                                 "block_x",
                                 "class_1_",
                                 "x",
                                 "chain_",
                                 "btn_",
                                 "title_pause_kr_extra",
                                 std::string(1000, 'a'),
                                 "\xff\xfe",
                                 std::string("block_1\0", 8),
                                 "eff_present_2_"};
  for (const std::string& name : refused) {
    EXPECT_FALSE(art::hasSprite(name)) << name;
    EXPECT_FALSE(art::spriteSize(name).has_value()) << name;
    EXPECT_FALSE(art::canonicalSpriteName(name).has_value()) << name;
    // It starts true so that a false afterwards can come only from drawSprite.
    bool drawn = true;
    EXPECT_TRUE(draw(name, 16, 16, &drawn).blank()) << name;
    EXPECT_FALSE(drawn) << name;
  }
  // A known name at a degenerate size draws nothing and does not fail.
  for (double bad : {0.0, -5.0, std::nan("")}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    // True here means that the name is known, not that something was painted. The call is made
    // directly because draw() takes whole pixel sizes and could not pass on a NaN.
    EXPECT_TRUE(art::drawSprite(cr, "block_1", bad, 10));
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
}

// The pressed look of a button is darker and sits 2 units lower.
TEST(ArtCatalog, PressedButtonsAreDarkerAndLower) {
  // Walks down the middle column to the first nearly opaque pixel, skipping soft edges and faint
  // shading. Without such a pixel it gives the picture's height.
  auto topEdge = [](const Picture& p) {
    for (int y = 0; y < p.h; ++y)
      if (Picture::alpha(p.at(p.w / 2, y)) > 200) return y;
    return p.h;
  };
  // Clear pixels add nothing because the colour is premultiplied. This is a total, not an average,
  // so compare pictures of the same size.
  auto brightness = [](const Picture& p) {
    double sum = 0;
    for (uint32_t v : p.px) sum += ((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF);
    return sum;
  };
  for (const char* stem : {"btn_pause", "btn_home", "btn_classic", "btn_ok", "btn_pack_m", "bt_sound01_0"}) {
    SCOPED_TRACE(stem);
    // At 4 pixels a unit a 2-unit drop is 8 pixels.
    const Picture up = drawNatural(std::string(stem) + "1", 4.0);
    const Picture down = drawNatural(std::string(stem) + "2", 4.0);
    // y grows downwards, so a lower button has the larger edge. A drop of 6 to 10 pixels passes,
    // which is half a unit of slack either way.
    EXPECT_NEAR(topEdge(down) - topEdge(up), 8, 2);
    EXPECT_LT(brightness(down), brightness(up));
  }
  // The pad's arrows light up when pressed.
  for (const char* stem : {"pad_left", "pad_right", "pad_down"}) {
    // The reverse of the buttons above: here the pressed look must have the larger total.
    EXPECT_GT(brightness(drawNatural(std::string(stem) + "2")),
              brightness(drawNatural(std::string(stem) + "1")))
        << stem;
  }
}

TEST(ArtCatalog, WordPicturesUseGlyphsTheFontsHave) {
  for (const std::string& word : art::detail::allWords()) EXPECT_TRUE(art::text::fontsCover(word)) << word;
  // The check itself notices a character no font has.
  EXPECT_FALSE(art::text::fontsCover("\xF3\xB0\x80\x80"));  // U+F0000, private use
}

// A locked achievement's picture has no colour (no gold rim that reads as won); the won one has it.
TEST(ArtCatalog, LockedAchievementPicturesAreGrey) {
  // The most saturated opaque pixel: the spread of its channels, 0..255.
  auto colour = [](const Picture& p) {
    // Stays 0 for a picture without a nearly opaque pixel.
    int most = 0;
    for (uint32_t v : p.px) {
      // Premultiplied channels shrink with alpha, so in a half-clear pixel even a strong colour
      // would show a small spread.
      if (Picture::alpha(v) < 200) continue;
      const int r = v >> 16 & 255, g = v >> 8 & 255, b = v & 255;
      // Channels 200, 160 and 40 give 160; a pure grey gives 0. The limits below leave a gap
      // between 30 and 80 where neither look passes.
      most = std::max(most, std::max({r, g, b}) - std::min({r, g, b}));
    }
    return most;
  };
  for (int i = 1; i <= 24; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(colour(drawNatural("achv_" + std::to_string(i))), 80);
    EXPECT_LT(colour(drawNatural("achv_locked_" + std::to_string(i))), 30);
  }
}

TEST(ArtAtlas, PacksEverySpriteWithoutOverlap) {
  std::vector<std::string> names = art::knownSpriteNames();
  names.push_back("title_pause_");  // resolves to a drawing already in the list
  names.push_back("no_such_sprite");
  const art::Atlas atlas = art::buildAtlas(names, 0.75);
  ASSERT_GT(atlas.width, 0);
  ASSERT_GT(atlas.height, 0);
  ASSERT_EQ(atlas.argb.size(), static_cast<size_t>(atlas.width) * atlas.height);
  // Just the unknown name is dropped; the alias gets an entry of its own beside the drawing it
  // resolves to.
  EXPECT_EQ(atlas.entries.size(), names.size() - 1);
  EXPECT_FALSE(atlas.entries.count("no_such_sprite"));

  const art::AtlasEntry& alias = atlas.entries.at("title_pause_");
  const art::AtlasEntry& real = atlas.entries.at("title_pause_en");
  EXPECT_EQ(alias.name, "title_pause_en");
  // The alias points at the same rectangle as its drawing, so it takes no extra room in the atlas.
  EXPECT_EQ(std::tie(alias.x, alias.y, alias.w, alias.h), std::tie(real.x, real.y, real.w, real.h));

  // Every rectangle, grown by the 1-pixel gap each side keeps, is inside and touches no other.
  std::vector<uint8_t> used(atlas.argb.size(), 0);
  // Goes over the known names, not the entries: the alias shares a rectangle and would be reported
  // as an overlap.
  for (const std::string& name : art::knownSpriteNames()) {
    const art::AtlasEntry& e = atlas.entries.at(name);
    const art::SpriteSize s = *art::spriteSize(name);
    // Sizes round up so that no part of a sprite is cut: 101 units give 75.75, so 76 pixels. The
    // 1e-6 keeps a tiny rounding error above a whole number from adding a pixel.
    EXPECT_EQ(e.w, static_cast<int>(std::ceil(s.width * 0.75 - 1e-6))) << name;
    // These four bounds must be ASSERTs: the loops below index from e.x - 1 to e.x + e.w, and
    // likewise in y, and would leave the vectors without them.
    ASSERT_GE(e.x, 1);
    ASSERT_GE(e.y, 1);
    ASSERT_LE(e.x + e.w + 1, atlas.width) << name;
    ASSERT_LE(e.y + e.h + 1, atlas.height) << name;
    bool inked = false;
    for (int y = e.y - 1; y < e.y + e.h + 1; ++y)
      for (int x = e.x - 1; x < e.x + e.w + 1; ++x) {
        const size_t i = static_cast<size_t>(y) * atlas.width + x;
        ASSERT_EQ(used[i], 0) << name << " overlaps at " << x << "," << y;
        // The gap is marked along with the sprite, so gaps cannot be shared and two neighbours
        // stay at least 2 pixels apart.
        used[i] = 1;
        const bool inside = x >= e.x && y >= e.y && x < e.x + e.w && y < e.y + e.h;
        if (inside) inked = inked || (atlas.argb[i] >> 24) > 8;
        // The gap must be exactly clear, stricter than the alpha limit of 8 that counts as ink
        // inside.
        if (!inside) {
          EXPECT_EQ(atlas.argb[i], 0u) << name << " bleeds into its padding";
        }
      }
    EXPECT_TRUE(inked) << name;
  }
}

TEST(ArtAtlas, RefusesScalesItCannotHonour) {
  const std::vector<std::string> one = {"block_1"};
  // The last value is finite and positive but still refused. A refusal is an empty atlas, not an
  // exception.
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1000.0}) {
    const art::Atlas a = art::buildAtlas(one, bad);
    EXPECT_EQ(a.width, 0);
    EXPECT_TRUE(a.entries.empty());
  }
  EXPECT_TRUE(art::buildAtlas({}, 1.0).entries.empty());
  // One sprite that grows too large empties the whole result; 30720 at a scale of 40 means a
  // height of 768 units.
  EXPECT_EQ(art::buildAtlas({"bg_main"}, 40.0).width, 0);  // 30720 pixels high
}

TEST(ArtText, RendersLabelsInEveryScript) {
  const art::TextImage latin = art::renderText("Ag 1234", 32, 0xFFFFFFFF, true, true);
  const art::TextImage low = art::renderText("a", 32, 0xFFFFFFFF, true, true);
  ASSERT_GT(latin.width, 0);
  EXPECT_EQ(latin.argb.size(), static_cast<size_t>(latin.width) * latin.height);
  // "Ag" reaches above and below a plain "a", so equal heights show that the height does not
  // follow the ink.
  EXPECT_EQ(latin.height, low.height);  // one line height for every text of a size
  EXPECT_GT(latin.width, low.width);
  EXPECT_GT(art::renderText("GAME\nOVER", 32, 0xFFFFFFFF, true, false).height,
            art::renderText("GAME", 32, 0xFFFFFFFF, true, false).height * 3 / 2);

  // The colour arrives premultiplied: an opaque red glyph pixel is pure red.
  const art::TextImage red = art::renderText("I", 40, 0xFF0000FF, true, false);
  // The colour goes in as RGBA, 0xFF0000FF, and comes out as ARGB, 0xFFFF0000.
  EXPECT_NE(std::find(red.argb.begin(), red.argb.end(), 0xFFFF0000u), red.argb.end());

  for (const char* s : {"게임 오버", "ゲームオーバー", "結果"}) {
    const art::TextImage img = art::renderText(s, 32, 0xFFFFFFFF, true, false);
    // Wider than the text size itself, so more than a single square character must have been laid
    // out.
    EXPECT_GT(img.width, 32) << s;
  }
  // Hostile input: empty, not a size, broken UTF-8, huge.
  EXPECT_EQ(art::renderText("", 32, 0xFFFFFFFF, true, true).width, 0);
  EXPECT_EQ(art::renderText("x", std::nan(""), 0xFFFFFFFF, true, true).width, 0);
  EXPECT_EQ(art::renderText("x", -3, 0xFFFFFFFF, true, true).width, 0);
  EXPECT_GT(art::renderText("ok\xff\xfe", 20, 0xFFFFFFFF, false, false).width, 0);
  // Laid out in full this line would be far wider than 8192 pixels, so it tests the limit on both
  // sides of the image.
  const art::TextImage huge = art::renderText(std::string(100000, 'W'), 500, 0xFFFFFFFF, true, true);
  EXPECT_LE(huge.width, 8192);
  EXPECT_LE(huge.height, 8192);
}

// QUARROW_SPRITE_SHEET=dir writes contact sheets of every sprite there, to look at the art.
TEST(ArtCatalog, WritesContactSheetsWhenAsked) {
  const char* dir = std::getenv("QUARROW_SPRITE_SHEET");
  if (!dir || !*dir) GTEST_SKIP() << "set QUARROW_SPRITE_SHEET to a folder to get contact sheets";
  std::filesystem::create_directories(dir);
  const auto& names = art::knownSpriteNames();
  const int cols = 8, rows = 6, cell = 200, label = 20;
  // A page holds 48 sprites: 100 names make pages 0, 1 and 2, as 96 is below 100 and 144 is not.
  for (size_t page = 0; page * cols * rows < names.size(); ++page) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * (cell + label));
    cairo_t* cr = cairo_create(s);
    art::drawSprite(cr, "bg_main", cols * cell, rows * (cell + label));
    for (int i = 0; i < cols * rows && page * cols * rows + i < names.size(); ++i) {
      const std::string& name = names[page * cols * rows + i];
      const art::SpriteSize sz = *art::spriteSize(name);
      // Fits the sprite into 188 pixels, leaving 6 at each side, and at most doubles it: 376 units
      // wide gives 0.5, while a 20 by 20 sprite would allow 9.4 and gets 2.
      const double f = std::min({(cell - 12.0) / sz.width, (cell - 12.0) / sz.height, 2.0});
      // The division is between whole numbers and gives the row: i = 10 is column 2, row 1, so x =
      // 400 and y = 220.
      const double x = (i % cols) * cell, y = (i / cols) * (cell + label);
      cairo_save(cr);
      // Moves the origin so that the sprite is centred in its cell. The restore below undoes this,
      // because the label is placed in page coordinates.
      cairo_translate(cr, x + (cell - sz.width * f) / 2, y + (cell - sz.height * f) / 2);
      art::drawSprite(cr, name, sz.width * f, sz.height * f);
      cairo_restore(cr);
      art::text::Style st;
      st.size = 12;
      st.bold = false;
      art::text::drawInBox(cr, name, x, y + cell, cell, label, st);
    }
    const std::string path = std::string(dir) + "/sprites_" + std::to_string(page) + ".png";
    EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
}

}  // namespace
