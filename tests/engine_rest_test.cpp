// When the world may rest: the window sleeps until nextWakeMicros() and then runs the frames of the
// time slept, so what is due must be due at exactly the frame it names, and nothing may be due when
// it says nothing is.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/type_builder.h"
#include "engine/world.h"

namespace {

struct Sleeper : eng::ComponentT<Sleeper> {
  static const eng::TypeInfo& Type();
  std::vector<uint64_t> pings;
  bool awake = false;
  void Update() override {
    if (awake) eng::keepAwake();
  }
  void Ping() { pings.push_back(eng::world().frameCount()); }
  eng::Routine waits(double s) {
    co_await eng::wait(s);
    Ping();
  }
  eng::Routine nextFrame() {
    co_await eng::nextFrame();
    Ping();
  }
};

const eng::TypeInfo& Sleeper::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<Sleeper>("Sleeper").message("Ping", &Sleeper::Ping);
  return t;
}
QUARROW_COMPONENT(Sleeper)

struct RestTest : ::testing::Test {
  eng::World w;
  Sleeper* s = nullptr;
  void SetUp() override {
    eng::setWorld(&w);
    s = w.CreateObject("sleeper")->AddComponent<Sleeper>();
    w.step();  // started
  }
  // Frames from now until the one whose clock reaches what is due; 0 when nothing is.
  int64_t framesToWake() const {
    const int64_t due = w.nextWakeMicros();
    if (due == INT64_MAX) return 0;
    return std::max<int64_t>(1, (due - w.nowMicros() + w.deltaMicros() - 1) / w.deltaMicros());
  }
};

TEST_F(RestTest, WhatIsDueWakesTheWorldAtExactlyItsFrame) {
  struct Case {
    const char* what;
    std::function<void(Sleeper&)> start;
    int64_t frames;  // until the ping
  };
  const Case cases[] = {
      {"a delayed call of 0.3 s", [](Sleeper& z) { z.Invoke("Ping", 0.3); }, 18},
      {"a routine's wait of 2 s", [](Sleeper& z) { z.StartCoroutine(z.waits(2.0)); }, 120},
      {"a routine's wait of a frame", [](Sleeper& z) { z.StartCoroutine(z.nextFrame()); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s->pings.clear();
    ASSERT_EQ(framesToWake(), 0) << "nothing was due before";
    c.start(*s);
    const uint64_t from = w.frameCount();
    const int64_t n = framesToWake();
    EXPECT_EQ(n, c.frames);
    // The window runs the frames it slept through on waking: the last of them is the one due.
    for (int64_t i = 1; i < n; ++i) w.step();
    EXPECT_TRUE(s->pings.empty()) << "due before the frame it named";
    w.step();
    ASSERT_EQ(s->pings.size(), 1u);
    EXPECT_EQ(s->pings[0], from + static_cast<uint64_t>(c.frames));
    w.step();
  }
  EXPECT_EQ(framesToWake(), 0);
}

TEST_F(RestTest, WhatActsAsTimePassesKeepsTheWorldAwakeUntilItEnds) {
  struct Case {
    const char* what;
    std::function<void(RestTest&)> hold, release;
    bool lasts = true;   // until released, or only until its frame
    bool atOnce = true;  // seen before a frame has run (an event), or only from its frames on
  };
  const Case cases[] = {
      {"a component that asks", [](RestTest& t) { t.s->awake = true; },
       [](RestTest& t) { t.s->awake = false; }, true, false},
      {"a held key", [](RestTest& t) { t.w.input.keyEvent(eng::Key::Left, true); },
       [](RestTest& t) { t.w.input.keyEvent(eng::Key::Left, false); }},
      {"a finger on the screen",
       [](RestTest& t) {
         t.w.input.touchEvent(0, eng::TouchPhase::Began, {10, 10});
       },
       [](RestTest& t) {
         t.w.input.touchEvent(0, eng::TouchPhase::Ended, {10, 10});
       }},
      {"an answer posted by another thread",
       [](RestTest& t) { std::thread([&] { t.w.inbox->post([] {}); }).join(); }, [](RestTest&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(framesToWake(), 0);
    c.hold(*this);
    if (c.atOnce) {
      EXPECT_EQ(framesToWake(), 1) << "before its first frame";
    }
    for (int i = 0; i < 3; ++i) {
      w.step();
      if (c.lasts) {
        EXPECT_EQ(framesToWake(), 1) << "while it lasts";
      }
    }
    c.release(*this);
    w.step();
    w.step();
    EXPECT_EQ(framesToWake(), 0) << "once it is over";
  }
}

TEST_F(RestTest, AComponentWaitingOnAnInactiveObjectLetsTheWorldRest) {
  eng::GameObject* o = w.CreateObject("hidden");
  o->SetActive(false);
  auto* later = o->AddComponent<Sleeper>();
  w.step();
  EXPECT_EQ(framesToWake(), 0);
  o->SetActive(true);
  EXPECT_EQ(framesToWake(), 1) << "its Start is due";
  w.step();
  later->Invoke("Ping", 1.0);
  EXPECT_EQ(framesToWake(), 60);
}

}  // namespace
