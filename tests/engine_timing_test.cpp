// The virtual clock, delayed calls, routines and the frame order, in exact frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/type_builder.h"
#include "engine/world.h"

namespace {

struct Probe : eng::ComponentT<Probe> {
  static const eng::TypeInfo& Type();
  std::vector<std::string> log;
  int updates = 0;
  void Start() override { log.push_back("start@" + frame()); }
  void Update() override { ++updates; }
  void Ping() { log.push_back("ping@" + frame()); }
  void Note(int v) { log.push_back("note" + std::to_string(v)); }
  std::string frame() const { return std::to_string(eng::world().frameCount()); }
  eng::Routine waits(double s) {
    log.push_back("begin@" + frame());
    co_await eng::wait(s);
    log.push_back("resume@" + frame());
  }
  eng::Routine child() {
    co_await eng::wait(0.05);
    log.push_back("child@" + frame());
  }
  eng::Routine parent() {
    co_await child();
    log.push_back("parent@" + frame());
  }
  eng::Routine throws() {
    co_await eng::nextFrame();
    throw std::runtime_error("boom");
  }
};

const eng::TypeInfo& Probe::Type() {
  static const eng::TypeInfo t =
      eng::TypeBuilder<Probe>("Probe").message("Ping", &Probe::Ping).message("Note", &Probe::Note);
  return t;
}
QUARROW_COMPONENT(Probe)

struct TimingTest : ::testing::Test {
  eng::World w;
  Probe* p = nullptr;
  void SetUp() override {
    eng::setWorld(&w);
    p = w.CreateObject("probe")->AddComponent<Probe>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step();
  }
  // The last n lines of the log, or all of them when it is shorter: a routine that resumed late
  // fails the comparison instead of reading before the log's start.
  std::vector<std::string> tail(size_t n) const {
    const auto& l = p->log;
    return {l.end() - static_cast<std::ptrdiff_t>(std::min(n, l.size())), l.end()};
  }
};

TEST_F(TimingTest, WaitOfPointTwoSecondsResumesOnTheTwelfthFrame) {
  frames(1);
  p->StartCoroutine(p->waits(0.2));
  EXPECT_EQ(p->log.back(), "begin@1");  // runs at once up to its first wait
  frames(11);
  EXPECT_EQ(p->log.back(), "begin@1");
  frames(1);
  EXPECT_EQ(p->log.back(), "resume@13");
}

TEST_F(TimingTest, InvokeAfterPointThreeSecondsRunsOnTheEighteenthFrame) {
  frames(1);
  p->Invoke("Ping", 0.3);
  frames(17);
  EXPECT_EQ(p->log.back(), "start@1");
  frames(1);
  EXPECT_EQ(p->log.back(), "ping@19");
}

TEST_F(TimingTest, CancelInvokeAndStopCoroutine) {
  p->Invoke("Ping", 0.1);
  EXPECT_TRUE(p->IsInvoking("Ping"));
  p->CancelInvoke("Ping");
  EXPECT_FALSE(p->IsInvoking("Ping"));
  eng::RoutineId id = p->StartCoroutine(p->waits(0.1));
  p->StopCoroutine(id);
  frames(20);
  for (auto& l : p->log) EXPECT_TRUE(l.rfind("ping", 0) && l.rfind("resume", 0)) << l;
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST_F(TimingTest, NestedRoutineAndOtherFrameSteps) {
  frames(1);
  p->StartCoroutine(p->parent());
  frames(3);
  EXPECT_EQ(tail(2), (std::vector<std::string>{"child@4", "parent@4"}));
  // At 144 Hz the same wait takes 29 frames (0.2 s = 28.8 frames, so the 29th reaches it).
  w.setDeltaTime(1.0 / 144);
  p->StartCoroutine(p->waits(0.2));
  frames(28);
  EXPECT_NE(p->log.back().rfind("resume", 0), 0u);
  frames(1);
  EXPECT_EQ(p->log.back().rfind("resume", 0), 0u);
}

TEST_F(TimingTest, RoutinesEndWithTheirObjectAndErrorsAreContained) {
  p->StartCoroutine(p->waits(0.5));
  p->StartCoroutine(p->throws());
  frames(2);  // the throwing routine is logged and gone; the other still waits
  EXPECT_EQ(w.routineCount(), 1u);
  eng::Ref<Probe> ref(p);
  eng::Destroy(p->gameObject);
  EXPECT_TRUE(ref);  // destroyed at the end of the frame, not at once
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.routineCount(), 0u);
  EXPECT_THROW(ref->Ping(), eng::MissingReference);
}

TEST_F(TimingTest, DelayedDestroyAndStartBeforeFirstUpdate) {
  frames(1);
  EXPECT_EQ(p->log.front(), "start@1");
  EXPECT_EQ(p->updates, 1);
  eng::GameObject* o = w.CreateObject("later");
  eng::Ref<eng::GameObject> ref(o);
  eng::Destroy(o, 0.5);
  frames(29);
  EXPECT_TRUE(ref);
  frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(TimingTest, MessagesByNameConvertArgumentsAndReportMissingReceivers) {
  w.recordEvents = true;
  EXPECT_TRUE(p->gameObject->SendMessage("Note", 3));
  EXPECT_TRUE(p->gameObject->SendMessage("Note", 4.f));  // a float fits an int handler
  EXPECT_EQ(p->log.back(), "note4");
  p->gameObject->SendMessage("Note", std::string("x"));  // refused, logged
  EXPECT_EQ(p->log.back(), "note4");
  EXPECT_FALSE(p->gameObject->SendMessage("Nope", {}, eng::SendOptions::DontRequireReceiver));
  w.takeEvents();
  EXPECT_FALSE(p->gameObject->SendMessage("Nope"));
  auto ev = w.takeEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_NE(ev[0]["log"].get<std::string>().find("no receiver"), std::string::npos);
  p->gameObject->SetActive(false);
  EXPECT_FALSE(p->gameObject->SendMessage("Ping", {}, eng::SendOptions::DontRequireReceiver));
}

}  // namespace
