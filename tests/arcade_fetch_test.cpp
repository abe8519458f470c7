// Arcade stages fetched from a level server on loopback (tests/tools/stage_server.py): a served stage
// starts on the frame its text arrives, and every failure (a slow server, a 404, an oversized body, too
// many redirects, a text that is not a level text) logs the error line and starts nothing, leaving the
// player a way out.
#include "modes/level/level_server.h"
#include "tests/support/arcade_game.h"
#include "tests/support/stage_server.h"

namespace arcade {
namespace {

const char* kErrorLine = "ERROR -----------------------------------------------------";

struct ArcadeFetch : Game {
  fs::path root = fs::temp_directory_path() / ("quarrow-levelserver-" + std::to_string(::getpid()));
  std::unique_ptr<support::StageServer> server;
  std::string prefix = "/";

  void beforeScene() override {
    fs::create_directories(root / "QUARROW2");
    fs::create_directories(root / "bad" / "QUARROW2");
    for (int n = 1; n <= 3; ++n)
      std::ofstream(root / "QUARROW2" / (std::to_string(n) + ".txt"))
          << stageText(StageSpec{20.0 + n, 0, 0, 10 * n, {greyRow({n})}});
    std::ofstream(root / "bad" / "QUARROW2" / "1.txt") << "{\"startSpeed\":10}\nnot json\n";
    server = std::make_unique<support::StageServer>(root.string());
    ASSERT_GT(server->port(), 0);
    LevelServerConfig c;
    c.address = server->url(prefix);
    c.fetchStages = true;
    c.limits.timeoutSeconds = 1;
    setLevelServerConfig(c);
  }
  void TearDown() override {
    Game::TearDown();
    server.reset();
    fs::remove_all(root);
    setLevelServerConfig(LevelServerConfig{});
  }
  // Waits (in real time, no frames) for the answer, then runs the frame that takes it.
  void answer() {
    ASSERT_TRUE(w->web.waitAnswered(10));
    frames(1);
  }
  // The scene's own first fetch may have come during the set-up's frames; a new run asks again, with
  // no frame in between, so what follows is the same whatever the timing.
  void newRun() {
    answer();
    w->takeEvents();
    am->gameInit();
  }
  bool logged(const std::vector<std::string>& lines, const std::string& what) {
    return std::find(lines.begin(), lines.end(), what) != lines.end();
  }
};

TEST_F(ArcadeFetch, FetchedStagesStartOnTheFrameTheirTextArrives) {
  EXPECT_TRUE(w->findPath("Levels")->GetComponent<Levels>()->isTest);
  newRun();
  EXPECT_TRUE(am->waitingStage) << "the text is still on its way";
  answer();
  EXPECT_FALSE(am->waitingStage);
  EXPECT_TRUE(am->isStart);
  EXPECT_EQ(am->missionCount, 10);
  EXPECT_EQ(rowCount(0), 10);
  EXPECT_NEAR(am->downTime, 0.79, 1e-6);
  bool statusLogged = false;
  for (auto& l : logLines()) statusLogged |= l.find("\"startSpeed\":21") != std::string::npos;
  EXPECT_TRUE(statusLogged) << "the status line is logged as it is read";
  EXPECT_EQ(w->findPath("Levels")->GetComponent<Levels>()->dataURL, server->url("/QUARROW2/"));

  // The next stage is fetched under the cover and revealed once it came.
  am->startLevelClear();
  until([&] { return am->waitingStage; });
  // The request is out: whenever it comes, it is taken at the start of a frame.
  EXPECT_EQ(am->stageNum, 2);
  EXPECT_EQ(marksShown(), 19);
  answer();
  EXPECT_EQ(am->missionCount, 20);
  EXPECT_EQ(until([&] { return !am->isPark; }), 57) << "the reveal, 19 marks of 3 frames";
}

// Every way a fetch can fail: the error line, nothing started, and the back key leads out.
struct ArcadeFetchFailure : ArcadeFetch, ::testing::WithParamInterface<const char*> {
  ArcadeFetchFailure() { prefix = GetParam(); }
};

TEST_P(ArcadeFetchFailure, LogsTheErrorLineAndStartsNothing) {
  newRun();
  answer();
  frames(5);
  EXPECT_FALSE(am->isStart);
  EXPECT_TRUE(am->waitingStage);
  EXPECT_TRUE(logged(logLines(), kErrorLine)) << GetParam();
  expectBackKeyLeadsToTitle();
}

INSTANTIATE_TEST_SUITE_P(Fetch, ArcadeFetchFailure,
                         ::testing::Values("/slow/",     // no answer within the time-out
                                           "/missing/",  // a 404
                                           "/big/",      // a body larger than the cap, its length announced
                                           "/huge/",     // the same, streamed
                                           "/hop/5/",    // more than three redirects
                                           "/ftp/",      // a redirect to another protocol
                                           "/bad/"));    // a text that is not a level text

// A stage that cannot be fetched after the first leaves the well covered; the home button still works.
TEST_F(ArcadeFetch, ALaterStageThatCannotBeFetchedLeavesTheWellCovered) {
  newRun();
  answer();
  fs::remove(root / "QUARROW2" / "2.txt");
  am->startLevelClear();
  until([&] { return am->waitingStage; });
  answer();
  frames(120);
  EXPECT_EQ(am->stageNum, 2);
  EXPECT_EQ(marksShown(), 19);
  EXPECT_TRUE(logged(logLines(), kErrorLine));
  am->pauseClick();
  frames(18);
  EXPECT_TRUE(am->pause);
  am->homeClick();
  frames(18);
  auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["scene"], "Title");
}

}  // namespace
}  // namespace arcade
