#pragma once
// The part every mode's game fixture shares: its world, gone at the end, and frames run one by one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/world.h"

namespace support {

struct WorldTest : ::testing::Test {
  std::unique_ptr<eng::World> w;
  void TearDown() override {
    w.reset();
    eng::setWorld(nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w->step();
  }
};

}  // namespace support
