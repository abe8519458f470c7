// The preference store keeps every confirmed value through kills, and sets a damaged file aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/pref_store.h"

namespace {

namespace fs = std::filesystem;

struct PrefTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/quarrow-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string file() const { return (dir / "prefs.json").string(); }
};

TEST_F(PrefTest, ValuesPersistWithTheirTypesAndAbsentKeysReadAsDefaults) {
  {
    eng::PrefStore p(file());
    p.SetInt("star", 40);
    p.SetString("clearLevel", "1,0,");
    p.SetInt("gone", 1);
    p.DeleteKey("gone");
  }
  eng::PrefStore p(file());
  EXPECT_EQ(p.GetInt("star"), 40);
  EXPECT_EQ(p.GetString("clearLevel"), "1,0,");
  EXPECT_EQ(p.GetInt("clearLevel"), 0);  // a text read as a number is absent
  EXPECT_FALSE(p.HasKey("gone"));
  EXPECT_EQ(p.GetInt("missing"), 0);
  EXPECT_EQ(p.GetString("missing"), "");
  p.SetString("cloud", "bad \xFD\xFE text");  // not UTF-8: stored with replacements, never lost
  EXPECT_TRUE(p.lastWriteOk());
  EXPECT_EQ(eng::PrefStore(file()).GetInt("star"), 40);
  p.DeleteAll();
  EXPECT_EQ(eng::PrefStore(file()).toJson().size(), 0u);
}

TEST_F(PrefTest, DamagedFileIsSetAsideAndTheGameStartsWithDefaults) {
  for (const char* bad : {"{\"star\": 4", "[1,2]", "{\"star\": 1.5}", "\x01\x02garbage"}) {
    { std::ofstream(file()) << bad; }
    eng::PrefStore p(file());
    EXPECT_EQ(p.GetInt("star"), 0) << bad;
    EXPECT_FALSE(fs::exists(file())) << bad;
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind("prefs.json.damaged", 0) != 0) continue;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      kept = kept || text == bad;
    }
    EXPECT_TRUE(kept) << "the damaged text is kept for the player: " << bad;
    p.SetInt("star", 1);  // and the store works on
    EXPECT_EQ(eng::PrefStore(file()).GetInt("star"), 1);
  }
}

TEST_F(PrefTest, KilledWriterNeverLosesAConfirmedValue) {
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      eng::PrefStore p(file());
      p.setDurable(false);  // a kill, not a power cut: the page cache survives
      int n = p.GetInt("counter");
      for (;;) {
        ++n;
        p.SetInt("counter", n);
        p.SetString("text", std::string(static_cast<size_t>(n % 97), 'x') + std::to_string(n));
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
      }
    }
    close(fds[1]);
    usleep(static_cast<useconds_t>(1000 + (round * 7919) % 20000));
    kill(pid, SIGKILL);
    int confirmed = 0, v;
    while (read(fds[0], &v, sizeof v) == sizeof v) confirmed = v;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    eng::PrefStore p(file());
    ASSERT_FALSE(fs::exists(file() + ".damaged")) << "round " << round;
    EXPECT_GE(p.GetInt("counter"), confirmed) << "round " << round;
    // The text is whole: its run of x matches the number it ends with, and it was confirmed too.
    std::string t = p.GetString("text");
    if (t.empty() && confirmed == 0) continue;  // killed before its first write
    size_t xs = t.find_first_not_of('x');
    ASSERT_NE(xs, std::string::npos) << t;
    int tn = std::stoi(t.substr(xs));
    EXPECT_EQ(xs, static_cast<size_t>(tn % 97)) << t;
    EXPECT_GE(tn, confirmed) << "round " << round;
  }
}

}  // namespace
