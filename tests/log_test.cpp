// The log's levels: a player's console shows warnings only; --verbose (and the harness) shows every
// line; the harness's events get every line either way.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/world.h"

namespace {

TEST(Log, QuietUnlessVerboseButWarningsAlwaysAndEveryLineAnEvent) {
  eng::World w;
  eng::setWorld(&w);
  w.recordEvents = true;
  for (bool verbose : {false, true}) {
    eng::setVerboseLog(verbose);
    testing::internal::CaptureStderr();
    eng::Log("openShop");
    eng::Warn("preferences: prefs.json is damaged");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, std::string(verbose ? "quarrow: openShop\n" : "") +
                           "quarrow: preferences: prefs.json is damaged\n");
    EXPECT_EQ(w.takeEvents().size(), 2u);
  }
  eng::setVerboseLog(true);
  eng::setWorld(nullptr);
}

}  // namespace
