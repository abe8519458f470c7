// The level server settings: the address of the stage texts, the switch, and the request bounds, each
// checked, with the defaults kept for anything wrong.
#include <gtest/gtest.h>

#include "engine/world.h"
#include "modes/level/level_server.h"

namespace {

using json = nlohmann::json;

TEST(LevelServerSettings, OffByDefaultAndTheStagePathIsAddedOnce) {
  LevelServerConfig d = levelServerConfigFrom(json::parse("{}"));
  EXPECT_FALSE(d.fetchStages);
  EXPECT_EQ(d.dataURL(), "https://levels.quillfen.com/QUARROW2/");

  // The stage folder is joined with exactly one slash before and after it, whether or not the
  // address ends in a slash, and an address that already ends in the folder does not get it twice.
  struct Case {
    const char* address;
    const char* dataURL;
  } cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/QUARROW2/"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/QUARROW2/"},
      {"https://cdn.example/games/", "https://cdn.example/games/QUARROW2/"},
      {"https://cdn.example/QUARROW2/", "https://cdn.example/QUARROW2/"},
      {"https://cdn.example/QUARROW2", "https://cdn.example/QUARROW2/"},
  };
  for (auto& c : cases) {
    LevelServerConfig l = levelServerConfigFrom({{"levelServer", {{"address", c.address}}}});
    EXPECT_EQ(l.dataURL(), c.dataURL) << c.address;
  }
}

// The first document has a usable value for every setting and shows that they are read at all;
// without it, the loop below would pass even if the settings were ignored. Zero redirects is a
// valid choice, while -1 is refused.
TEST(LevelServerSettings, WrongValuesKeepTheirDefaults) {
  LevelServerConfig d;
  LevelServerConfig l = levelServerConfigFrom(json::parse(R"({"levelServer": {
      "address": "https://levels.test/", "fetchStages": true,
      "timeoutSeconds": 2.5, "maxBytes": 4096, "maxRedirects": 0}})"));
  EXPECT_TRUE(l.fetchStages);
  EXPECT_EQ(l.address, "https://levels.test/");
  EXPECT_DOUBLE_EQ(l.limits.timeoutSeconds, 2.5);
  EXPECT_EQ(l.limits.maxBytes, 4096u);
  EXPECT_EQ(l.limits.maxRedirects, 0);

  for (const char* doc : {
           R"({"levelServer": {"address": "file:///etc/passwd"}})",
           R"({"levelServer": {"address": "ftp://levels.test/"}})",
           R"({"levelServer": {"address": "https://levels.test/?stage="}})",
           R"({"levelServer": {"address": "https://"}})",
           R"({"levelServer": {"address": 7, "fetchStages": "yes"}})",
           R"({"levelServer": {"timeoutSeconds": 0, "maxBytes": 1e12, "maxRedirects": -1}})",
           R"({"levelServer": {"timeoutSeconds": "5", "maxRedirects": true}})",
           R"({"levelServer": []})",
           "[]",
       }) {
    // Types are strict here, unlike in the level texts: "5" is no number, true is not taken as 1
    // and "yes" does not turn fetching on. A list in place of an object, inside or as the whole
    // document, gives plain defaults.
    LevelServerConfig c = levelServerConfigFrom(json::parse(doc));
    EXPECT_EQ(c.address, d.address) << doc;
    EXPECT_FALSE(c.fetchStages) << doc;
    EXPECT_DOUBLE_EQ(c.limits.timeoutSeconds, d.limits.timeoutSeconds) << doc;
    EXPECT_EQ(c.limits.maxBytes, d.limits.maxBytes) << doc;
    EXPECT_EQ(c.limits.maxRedirects, d.limits.maxRedirects) << doc;
  }
}

// A refused address leaves the default one in place, so with fetchStages on, requests would go to
// a host the settings never named. The switch therefore goes off even though the document says
// true.
TEST(LevelServerSettings, AnUnusableAddressFetchesNothingRatherThanFromTheBuiltInHost) {
  // The world has to exist and record before the settings are read, because the warning is looked
  // for among its events.
  eng::World w;
  w.recordEvents = true;
  for (const char* address :
       {"file:///etc/passwd", "ftp://levels.test/", "https://levels.test/?stage=", "https://"}) {
    LevelServerConfig c =
        levelServerConfigFrom({{"levelServer", {{"address", address}, {"fetchStages", true}}}});
    EXPECT_FALSE(c.fetchStages) << address;
    // Starts at false for every address, so one warning cannot stand in for another.
    bool said = false;
    for (auto& e : w.takeEvents())
      if (e.contains("log") && e["log"].get<std::string>().find("no stages are fetched") != std::string::npos)
        said = true;
    EXPECT_TRUE(said) << address;
  }
}

}  // namespace
