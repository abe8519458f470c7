// The kept first screen: pictures come back as they were written, and a file from another build,
// scene or scale, or a damaged one, is ignored without harm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/world.h"
#include "platform/render/first_screen_file.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "state/vars.h"
#include "tests/support/play_scene.h"

namespace {

struct FirstScreenFile : ::testing::Test {
  eng::World w;
  // Other runs of the tests (the other build, other checkouts) share the temporary folder.
  std::string path = ::testing::TempDir() + "/first-screen-test-" + std::to_string(::getpid()) + ".bin";
  void TearDown() override { std::remove(path.c_str()); }
  void SetUp() override {
    Vars::resetToStart();
    eng::setWorld(&w);
    w.screenWidth = 540;
    w.screenHeight = 960;
    sample::buildPlayScene(w);
  }
  // The frame drawn by a renderer, as bytes.
  std::vector<unsigned char> frame(render::Renderer& r) {
    render::Image img = render::Image::blank(540, 960);
    cairo_t* cr = cairo_create(img.surface());
    r.drawWorld(cr, 540, 960, w);
    cairo_destroy(cr);
    cairo_surface_flush(img.surface());
    const unsigned char* d = cairo_image_surface_get_data(img.surface());
    return {d, d + static_cast<size_t>(cairo_image_surface_get_stride(img.surface())) * 960};
  }
};

TEST_F(FirstScreenFile, KeptPicturesDrawTheSameFrameAndCorruptFilesAreIgnored) {
  render::Renderer first;
  const std::vector<unsigned char> drawn = frame(first);
  ASSERT_TRUE(render::FirstScreen(42, "Main2", 0.75, first).write(path));
  std::vector<char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  render::Renderer second;
  ASSERT_TRUE(render::loadFirstScreen(path, 42, "Main2", 0.75, second));
  EXPECT_GT(second.sprites().cachedBytes(), 0u);
  EXPECT_EQ(frame(second), drawn);

  struct Case {
    const char* what;
    uint64_t stamp;
    const char* scene;
    double ppu;
    size_t keep;  // bytes of the file kept (the rest cut off); 0: all
    int flip;     // a byte changed, -1: none
  };
  const Case cases[] = {
      {"another build", 43, "Main2", 0.75, 0, -1},    {"another scene", 42, "Title", 0.75, 0, -1},
      {"another scale", 42, "Main2", 1.0, 0, -1},     {"cut short", 42, "Main2", 0.75, bytes.size() / 2, -1},
      {"only the header", 42, "Main2", 0.75, 20, -1}, {"a count made huge", 42, "Main2", 0.75, 0, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> b(bytes.begin(), c.keep ? bytes.begin() + c.keep : bytes.end());
    if (c.flip >= 0) b[c.flip] = static_cast<char>(0x7F);
    ASSERT_TRUE(std::ofstream(path, std::ios::binary | std::ios::trunc).write(b.data(), b.size()));
    render::Renderer r;
    EXPECT_FALSE(render::loadFirstScreen(path, c.stamp, c.scene, c.ppu, r));
    EXPECT_EQ(r.sprites().cachedBytes(), 0u);
  }
  render::Renderer none;
  EXPECT_FALSE(render::loadFirstScreen(path + ".missing", 42, "Main2", 0.75, none));
  EXPECT_FALSE(render::loadFirstScreen(path, 0, "Main2", 0.75, none)) << "no build stamp: never trusted";
}

// Each window size keeps its own file, and only the last few sizes are kept: a start at another
// size neither throws away the last size's pictures nor leaves a file behind for every size tried.
TEST(FirstScreenFiles, EachSizeHasItsFileAndOnlyTheLastWrittenStay) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("first-screens-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string small = render::firstScreenPath(dir, 540, 960);
  EXPECT_NE(small, render::firstScreenPath(dir, 1080, 1920));
  EXPECT_NE(small, render::firstScreenPath(dir, 960, 540));
  // Written oldest first: the file of the single size from before, then four sizes; another game's
  // file being written and a file of something else share the folder.
  const std::vector<std::string> written = {
      (dir / "first-screen.bin").string(), small, render::firstScreenPath(dir, 1080, 1920),
      render::firstScreenPath(dir, 720, 1280), render::firstScreenPath(dir, 600, 900)};
  const std::string others[] = {render::firstScreenPath(dir, 800, 800) + ".123.tmp",
                                (dir / "notes.bin").string()};
  const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (size_t i = 0; i < written.size(); ++i) {
    std::ofstream(written[i]) << "x";
    fs::last_write_time(written[i], start + std::chrono::minutes(i));
  }
  for (const std::string& o : others) std::ofstream(o) << "x";
  render::forgetOldFirstScreens(dir, 3);
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(fs::exists(written[i]), i >= 2) << written[i];
  for (const std::string& o : others) EXPECT_TRUE(fs::exists(o)) << o;
  fs::remove_all(dir);
}

}  // namespace
