// Which links the desktop opens, and as what.
#include <gtest/gtest.h>

#include "platform/open_url.h"

namespace {

TEST(DesktopLink, WebLinksPassStoreLinksMapOthersAreRefused) {
  const std::string store = "https://store.example/app/{id}";
  struct Case {
    std::string url;
    std::optional<std::string> want;
  };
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
  EXPECT_FALSE(platform::openInBrowser("--version"));
}

}  // namespace
