// Which links the desktop opens, and as what.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/game_world.h"
#include "platform/link_opener.h"
#include "platform/open_url.h"
#include "ui/toast.h"

namespace {

// Links are tested in two stages: desktopLink decides what address, if any, a link becomes, and
// LinkOpener hands it to xdg-open and reports failures. The first tests only compare results. The
// LinkToast tests run a LinkOpener against a scripted xdg-open and read the toast, calling
// showFailures because a failed launch is reported there and not by open.
TEST(DesktopLink, WebLinksPassStoreLinksMapOthersAreRefused) {
  const std::string store = "https://store.example/app/{id}";
  struct Case {
    std::string url;
    std::optional<std::string> want;
  };
  // A web link passes unchanged, even with its scheme in capitals. From a market link only the id
  // is taken, so &referrer=x is dropped, and an empty id or one with other characters such as ; or
  // a space gives nullopt.
  const Case cases[] = {
      {"https://quillfen.example/games", "https://quillfen.example/games"},
      {"HTTP://example.org/a?b=c", "HTTP://example.org/a?b=c"},
      {"market://details?id=com.quillfen.quarrow", "https://store.example/app/com.quillfen.quarrow"},
      {"market://details?id=com.quillfen.ombra&referrer=x", "https://store.example/app/com.quillfen.ombra"},
      {"market://details?id=", std::nullopt},
      {"market://details?id=a;rm -rf", std::nullopt},
      {"market://search?q=x", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"https://", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://a.example/x y", std::nullopt},
      {"https://a.example/\n--help", std::nullopt},
      {"-https://a.example", std::nullopt},
      {"https://a.example/" + std::string(3000, 'x'), std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::desktopLink(c.url, store), c.want) << c.url;
  // A store page without a placeholder gets the id appended.
  EXPECT_EQ(platform::desktopLink("market://details?id=a.b", "https://s.example/?id="),
            "https://s.example/?id=a.b");
  // A broken store page setting is refused rather than opened.
  EXPECT_EQ(platform::desktopLink("market://details?id=a.b", "ftp://x/{id}"), std::nullopt);
}

TEST(DesktopLink, RefusedLinksAreNeverHandedToTheOpener) {
  EXPECT_FALSE(platform::openInBrowser("file:///etc/passwd"));
  // A text that starts with dashes could be taken by a command as an option instead of an address.
  EXPECT_FALSE(platform::openInBrowser("--version"));
}

}  // namespace

namespace {

// A link that no browser takes shows its address in a toast instead of doing nothing.
struct LinkToast : ::testing::Test {
  std::unique_ptr<eng::World> w;
  std::string dir, oldPath;
  void SetUp() override {
    platform::WorldOptions o;
    w = platform::makeGameWorld(o);
    char tmpl[] = "/tmp/quarrow-opener-XXXXXX";
    // mkdtemp writes the unique name into its argument, so the template has to be a writable
    // array.
    dir = ::mkdtemp(tmpl);
    // PATH is saved, then replaced by the empty temporary folder, so the desktop's own xdg-open is
    // not found and no real browser starts.
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    std::filesystem::remove_all(dir);
    w.reset();
    eng::setWorld(nullptr);
  }
  // An xdg-open that ends with this status.
  void opener(int status) {
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before it is made executable. It names /bin/sh in full and so does not depend on the
    // changed PATH.
    std::ofstream(dir + "/xdg-open") << "#!/bin/sh\nexit " << status << "\n";
    std::filesystem::permissions(dir + "/xdg-open", std::filesystem::perms::owner_all);
  }
  // Polls for up to 200 rounds of 10 ms, about two seconds, and returns the empty text if no toast
  // came.
  std::string toastAfter(platform::LinkOpener& links) {
    for (int i = 0; i < 200; ++i) {
      links.showFailures();
      if (!Toast::instance()->text.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Toast::instance()->text;
  }
};

TEST_F(LinkToast, NoOpenerOrNoBrowserShowsTheAddress) {
  platform::LinkOpener links("https://store.example/{id}");
  links.open("market://details?id=com.quillfen.ombra");  // no xdg-open at all
  EXPECT_NE(toastAfter(links).find("https://store.example/com.quillfen.ombra"), std::string::npos);
  // The old text has to go first, since toastAfter stops at the first text that is not empty.
  Toast::instance()->hide();
  opener(3);  // xdg-open's "no tool found"
  links.open("https://quillfen.example/games");
  EXPECT_NE(toastAfter(links).find("https://quillfen.example/games"), std::string::npos);
  Toast::instance()->hide();
  links.open("file:///etc/passwd");
  // A refused link sets its toast within open, so no polling is needed.
  EXPECT_EQ(Toast::instance()->text, "This link cannot be opened here.");
  Toast::instance()->hide();
  opener(0);
  links.open("https://quillfen.example/games");
  // Success gives no sign to wait for, so a fixed pause leaves time for a wrongly reported failure
  // to turn up.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  links.showFailures();
  EXPECT_EQ(Toast::instance()->text, "") << "a link a browser took says nothing";
}

}  // namespace
