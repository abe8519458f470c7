// The toast: shown by any game code through one call, drawn above every scene and panel, gone after
// exactly 2.5 s of game time, and kept on the screen's width however long its message.
#include <gtest/gtest.h>

#include <array>

#include "engine/world.h"
#include "platform/game_world.h"
#include "state/vars.h"
#include "ui/toast.h"

namespace {

struct ToastTest : ::testing::Test {
  std::unique_ptr<eng::World> w;
  void SetUp() override {
    Vars::resetToStart();
    platform::WorldOptions o;
    o.recordEvents = true;
    o.screenWidth = 540;
    o.screenHeight = 960;
    w = platform::makeGameWorld(o);
  }
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
  Toast& toast() { return *w->findPath("Toast")->GetComponent<Toast>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
};

TEST_F(ToastTest, ShowsOnTopAndFadesAfterExactlyTwoAndAHalfSeconds) {
  ASSERT_TRUE(w->loadSceneNow("Title"));
  w->step();
  w->takeEvents();
  showToast("SAVE COMPLETE");
  EXPECT_EQ(w->roots().back()->name, "Toast");
  EXPECT_EQ(toast().label->text, "SAVE COMPLETE");
  bool logged = false;
  for (auto& e : w->takeEvents()) logged = logged || e.value("log", "") == "toast: SAVE COMPLETE";
  EXPECT_TRUE(logged);

  frames(9);  // popped in after 0.15 s
  EXPECT_FLOAT_EQ(toast().bg->alpha(), 1.f);
  // A scene loaded while it shows comes below it.
  w->LoadScene("Main2");
  frames(2);
  EXPECT_EQ(w->roots().back()->name, "Toast");
  frames(149 - 11);
  EXPECT_EQ(toast().text, "SAVE COMPLETE");
  EXPECT_GT(toast().bg->alpha(), 0.f);
  frames(1);  // 150 frames of 1/60 s: long enough to read
  EXPECT_EQ(toast().text, "");
  EXPECT_EQ(toast().bg->alpha(), 0.f);
}

TEST_F(ToastTest, ANewMessageReplacesTheOneShowingAndStartsAgain) {
  showToast("ONE");
  frames(60);
  eng::Find("Toast")->SendMessage("show", std::string("TWO"));
  EXPECT_EQ(toast().label->text, "TWO");
  frames(149);
  EXPECT_EQ(toast().text, "TWO");
  frames(1);
  EXPECT_EQ(toast().text, "");
  EXPECT_EQ(w->FindObjectsOfType<Toast>().size(), 1u);
}

TEST_F(ToastTest, EachFurtherLineStaysASecondLonger) {
  Vars::screenWid = 0.9375f;  // 540 x 960: 720 units wide
  showToast("No browser could open the page. Its address: https://example.org/store/apps/details?id=x");
  const auto lines = std::count(toast().label->text.begin(), toast().label->text.end(), '\n') + 1;
  ASSERT_GE(lines, 3);
  frames(static_cast<int>(150 + 60 * (lines - 1)) - 1);
  EXPECT_GT(toast().bg->alpha(), 0.f);
  frames(1);
  EXPECT_EQ(toast().text, "");
}

TEST_F(ToastTest, LongMessagesAndAddressesWrapWithinTheScreen) {
  Vars::screenWid = 0.9375f;  // 540 x 960: 720 units wide
  const std::string url = "https://example.org/a/very/long/path/that/no/screen/can/hold/in/one/line.html";
  for (const std::string& msg : {std::string("No browser could be found to open ") + url,
                                 std::string("COMING SOON"), std::string(600, 'W')}) {
    showToast(msg);
    const Toast& t = toast();
    EXPECT_LE(t.bg->width, 720 - 40) << msg;
    EXPECT_GE(t.bg->width, 240) << msg;
    std::string joined;
    for (char c : t.label->text)
      if (c != '\n') joined += c;
    if (msg.size() < 200) {
      // Nothing lost but the spaces where lines break.
      std::string squeezed;
      for (char c : msg)
        if (c != ' ') squeezed += c;
      std::string shown;
      for (char c : joined)
        if (c != ' ') shown += c;
      EXPECT_EQ(shown, squeezed);
    } else {
      EXPECT_LE(std::count(t.label->text.begin(), t.label->text.end(), '\n'), 5);
    }
  }
  EXPECT_EQ(Toast::wrap("COMING SOON").size(), 1u);
}

// On the title a message stays off the logo, whatever its length, and within the screen.
TEST_F(ToastTest, OnTheTitleItKeepsClearOfTheLogo) {
  ASSERT_TRUE(w->loadSceneNow("Title"));
  frames(2);
  auto box = [](const eng::GameObject* o, const eng::UIWidget* s) {
    const eng::Vec3 c = o->worldPosition();
    return std::array<float, 4>{c.x - s->width / 2.f, c.y - s->height / 2.f, c.x + s->width / 2.f,
                                c.y + s->height / 2.f};
  };
  const eng::GameObject* logo = w->findPath("UI Root/logo");
  ASSERT_NE(logo, nullptr);
  const auto l = box(logo, logo->GetComponent<eng::UISprite>());
  for (const std::string& msg :
       {std::string("SAVE COMPLETE"),
        std::string("No browser could open the page. Its address: "
                    "https://play.google.com/store/apps/details?id=com.quillfen.cobble")}) {
    SCOPED_TRACE(msg);
    showToast(msg);
    frames(20);
    const auto t = box(w->findPath("Toast"), toast().bg.get());
    EXPECT_LT(t[3], l[1]) << "the toast's top reaches the logo";
    EXPECT_GT(t[1], -640.f) << "below the screen";
  }
}

// An address too long for a line breaks after a separator of its parts, never inside a name, on
// every screen width.
TEST_F(ToastTest, AnAddressBreaksBetweenItsParts) {
  const std::string urls[] = {
      "https://play.google.com/store/apps/details?id=com.quillfen.cobble",
      "https://quillfen.example/games/marble-run/?from=quarrow&lang=en",
  };
  for (float wid : {0.75f, 0.9375f, 1.0f}) {  // a tall phone's 576 units wide to a 4:3 window's 768
    Vars::screenWid = wid;
    for (const std::string& url : urls) {
      SCOPED_TRACE(std::to_string(wid) + " " + url);
      const std::vector<std::string> lines = Toast::wrap("Its address: " + url);
      ASSERT_GE(lines.size(), 2u);
      std::string joined;
      for (size_t i = 1; i < lines.size(); ++i) {
        joined += lines[i];
        if (i + 1 < lines.size()) {
          EXPECT_NE(std::string("/?&=.-_#").find(lines[i].back()), std::string::npos) << lines[i];
        }
      }
      EXPECT_EQ(joined, url);
    }
  }
}

}  // namespace
