// The link settings: what counts as a package id or an openable link, and how a settings file with
// wrong or hostile values falls back to the defaults.
#include <gtest/gtest.h>

#include "services/app_links.h"

namespace {

using json = nlohmann::json;

// minParts counts the parts between dots: "com.quillfen" passes with 2 and fails with 3. The
// refused ids cover empty parts at the start, middle and end, a part that starts with a digit, and
// characters such as a blank, a semicolon or a slash.
TEST(AppLinks, PackageIds) {
  struct Case {
    const char* id;
    size_t minParts;
    bool ok;
  } cases[] = {
      {"com.quillfen.ombra", 3, true},
      {"com.quillfen", 2, true},
      {"com.quillfen", 3, false},
      {"com.Quill_fen.a1", 3, true},
      {"", 2, false},
      {"com..ombra", 2, false},
      {".com.ombra", 2, false},
      {"com.ombra.", 2, false},
      {"com.1ombra", 2, false},
      {"com.om bra", 2, false},
      {"com.ombra;rm", 2, false},
      {"com.ombra/../x", 2, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPackageId(c.id, c.minParts), c.ok) << c.id;
  // 122 characters made of allowed letters and one dot, checked with the default number of parts.
  EXPECT_FALSE(isPackageId("a." + std::string(120, 'b')));
}

TEST(AppLinks, OpenableLinks) {
  // A port is accepted after a host, as in localhost:8080, but the second list refuses one without
  // a host (":80") and a colon without a number ("a:"). A user name before the host is refused
  // too.
  for (const char* ok : {"https://example.org/dev?id=1", "http://example.org", "market://details?id=a.b",
                         "http://localhost:8080/x"})
    EXPECT_TRUE(isOpenableLink(ok)) << ok;
  // No host: nothing to open.
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://a\"b", "https://a\nb", "--help",
        "", "https://a'b", "https://a`id`", "https://", "http:///x", "https://?q", "https://:80",
        "https://user@example.org", "http://a:", "market://"})
    EXPECT_FALSE(isOpenableLink(bad)) << bad;
}

TEST(AppLinks, SettingsOverDefaults) {
  const AppLinks defaults;
  // The default list has to keep its length and start with the game's own package, so a change to
  // it must be matched here.
  EXPECT_EQ(defaults.apps.size(), 21u);
  EXPECT_EQ(defaults.apps.front(), defaults.gamePackage);

  // The five entries of apps hold a duplicate, an id of one part and a number. Bad entries are
  // dropped one by one and the rest keep their order, leaving two.
  AppLinks l = appLinksFrom(json::parse(R"({"links": {
      "gamePackage": "org.example.blocks", "siblingPackage": "org.example.other",
      "developerPage": "https://example.org/dev",
      "apps": ["org.example.a", "org.example.a", "no", 7, "org.example.b"],
      "installedApps": ["org.example.b"]}})"));
  EXPECT_EQ(l.gamePackage, "org.example.blocks");
  EXPECT_EQ(l.siblingPackage, "org.example.other");
  EXPECT_EQ(l.developerPage, "https://example.org/dev");
  EXPECT_EQ(l.apps, (std::vector<std::string>{"org.example.a", "org.example.b"}));
  EXPECT_EQ(l.installedApps, std::vector<std::string>{"org.example.b"});
}

TEST(AppLinks, WrongValuesKeepTheDefaults) {
  const AppLinks defaults;
  // Each text is valid JSON, so parse succeeds and the fallback is what gets tested: links that is
  // no object, a root that is an array, fields of the wrong type or with a refused link, and ids
  // with refused characters.
  for (const char* doc : {R"({"links": 3})", R"([1, 2])", R"({"links": {"gamePackage": 5, "apps": "x",
                          "developerPage": "file:///etc/passwd", "installedApps": {"a": 1}}})",
                          R"({"links": {"gamePackage": "-e", "siblingPackage": "a.b c"}})"}) {
    AppLinks l = appLinksFrom(json::parse(doc));
    EXPECT_EQ(l.gamePackage, defaults.gamePackage) << doc;
    EXPECT_EQ(l.siblingPackage, defaults.siblingPackage) << doc;
    EXPECT_EQ(l.developerPage, defaults.developerPage) << doc;
    EXPECT_EQ(l.apps, defaults.apps) << doc;
    // An object in place of the list gives no installed apps, just as a missing field does.
    EXPECT_TRUE(l.installedApps.empty()) << doc;
  }
}

}  // namespace
