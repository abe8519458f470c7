// The preference store keeps every confirmed value through kills, keeps what it can of a damaged
// file and sets the file aside, never replaces a file it cannot read, lets one game at a time write a
// data folder, and writes again what a failed write left unsaved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/pref_store.h"
#include "engine/pref_writer.h"
#include "engine/set_aside.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The real file system with faults put in, and a record of the calls that write.
struct FaultyFiles : eng::FileOps {
  std::atomic<int> readError{0};   // errno for opening the file to read
  std::atomic<int> writeError{0};  // errno for every write
  std::mutex mu;
  std::vector<std::string> calls;
  std::map<int, std::string> names;  // open fds by path
  void note(std::string c) {
    std::lock_guard<std::mutex> l(mu);
    calls.push_back(std::move(c));
  }
  int open(const std::string& path, int flags, mode_t mode) override {
    if ((flags & O_ACCMODE) == O_RDONLY && readError) {
      errno = readError;
      return -1;
    }
    int fd = FileOps::open(path, flags, mode);
    std::lock_guard<std::mutex> l(mu);
    if (fd >= 0) names[fd] = fs::path(path).filename().string();
    return fd;
  }
  ssize_t write(int fd, const void* buf, size_t n) override {
    if (writeError) {
      errno = writeError;
      return -1;
    }
    return FileOps::write(fd, buf, n);
  }
  int fdatasync(int fd) override {
    note("sync " + nameOf(fd));
    return FileOps::fdatasync(fd);
  }
  int rename(const std::string& from, const std::string& to) override {
    note("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
    return FileOps::rename(from, to);
  }
  std::string nameOf(int fd) {
    std::lock_guard<std::mutex> l(mu);
    return names[fd];
  }
};

struct PrefTest : ::testing::Test {
  fs::path dir;
  eng::World w;  // for the log lines
  void SetUp() override {
    char tmpl[] = "/tmp/quarrow-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    w.recordEvents = true;
  }
  void TearDown() override {
    w.prefs = std::make_unique<eng::PrefStore>();
    fs::remove_all(dir);
  }
  std::string file() const { return (dir / "prefs.json").string(); }
  void put(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
  std::vector<std::string> asides() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.damaged", 0) == 0)
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> logs() {
    std::vector<std::string> out;
    for (auto& e : w.takeEvents())
      if (e.contains("log")) out.push_back(e["log"]);
    return out;
  }
  bool logged(const std::string& part) {
    for (auto& l : logs())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  static eng::PrefOptions keys() {
    eng::PrefOptions o;
    o.keys = {{"star", false, 0, INT_MAX}, {"bgm", false, 0, 1}, {"snd", false, 0, 1}, {"clearLevel", true}};
    return o;
  }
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
  p.Flush();
  EXPECT_TRUE(p.lastWriteOk());
  EXPECT_EQ(json::parse(readAll(file()))["star"], 40);
  p.DeleteAll();
  p.Flush();
  EXPECT_EQ(readAll(file()), "{}");
}

TEST_F(PrefTest, DamagedFileIsSetAsideAndTheGameStartsWithDefaults) {
  std::string huge = "{\"clearLevel\":\"" + std::string(eng::PrefStore::kMaxFileBytes, '1') + "\"}";
  // A NUL ends the text for the JSON reader: the object before it must not read as the whole file.
  const std::string nulThenJunk("{\"star\":7}\0junk", 15), nulInside("{\"star\":\0 7}", 12);
  for (const std::string& bad :
       {std::string("{\"star\": 4"), std::string("[1,2]"), std::string("\x01\x02garbage"), std::string(""),
        huge, nulThenJunk, nulInside, std::string("{\"star\":7} {}"), std::string("{\"star\":7}x")}) {
    SCOPED_TRACE(bad.substr(0, 20));
    put(bad);
    eng::PrefStore p(file(), keys());
    EXPECT_EQ(p.GetInt("star"), 0);
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_FALSE(asides().empty());
    EXPECT_EQ(readAll(dir / asides().back()), bad) << "the damaged text is kept for the player";
    EXPECT_TRUE(logged("set aside as " + (dir / asides().back()).string()));
    p.SetInt("star", 1);  // and the store works on
    p.Flush();
    EXPECT_EQ(json::parse(readAll(file()))["star"], 1);
  }
}

TEST_F(PrefTest, OneBadValueCostsOnlyThatValue) {
  // Out of the store's range, not whole, no value, a text for a number, settings out of range, other
  // kinds of JSON: each is logged and dropped, everything else is kept.
  for (const char* bad : {"\"star\":2147483648", "\"star\":-2147483649", "\"star\":18446744073709551615",
                          "\"star\":1.5", "\"star\":null", "\"star\":\"abc\"", "\"bgm\":9", "\"snd\":-3",
                          "\"star\":true", "\"star\":[1]", "\"clearLevel\":7", "\"other\":{\"a\":1}"}) {
    SCOPED_TRACE(bad);
    fs::remove_all(dir);
    fs::create_directory(dir);
    std::string text = std::string("{\"level\":7,") + bad + ",\"note\":\"kept\",\"bgm\":1}";
    if (std::string(bad).find("bgm") != std::string::npos)
      text = std::string("{\"level\":7,") + bad + ",\"note\":\"kept\",\"star\":12}";
    put(text);
    std::string key = std::string(bad).substr(1, std::string(bad).find('"', 1) - 1);
    {
      eng::PrefStore p(file(), keys());
      EXPECT_FALSE(p.HasKey(key));
      EXPECT_EQ(p.GetInt("level"), 7);
      EXPECT_EQ(p.GetString("note"), "kept");
      EXPECT_EQ(p.toJson().size(), 3u);
      EXPECT_TRUE(logged("\"" + key + "\"")) << "the bad key is named";
      ASSERT_EQ(asides().size(), 1u);
      EXPECT_EQ(readAll(dir / asides()[0]), text) << "the file as it was, for inspection";
    }
    // Rewritten without it, so the next start is clean and sets nothing more aside.
    eng::PrefStore again(file(), keys());
    EXPECT_EQ(again.toJson().size(), 3u);
    EXPECT_EQ(asides().size(), 1u);
  }
}

TEST_F(PrefTest, SetAsideFilesNeverReplaceOneAnotherAndTheNewestFewAreKept) {
  int n = eng::kSetAsideKept + 3;
  for (int i = 1; i <= n; ++i) {
    put("damaged " + std::to_string(i));
    eng::PrefStore p(file(), keys());
  }
  std::vector<std::string> left = asides();
  ASSERT_EQ(left.size(), static_cast<size_t>(eng::kSetAsideKept));
  for (int i = n - eng::kSetAsideKept + 1; i <= n; ++i)
    EXPECT_EQ(readAll(dir / ("prefs.json.damaged." + std::to_string(i))), "damaged " + std::to_string(i));
}

TEST_F(PrefTest, AFileThatCannotBeReadIsNeverReplaced) {
  const std::string progress = "{\"star\":900,\"clearLevel\":\"1,1,\"}";
  auto files = std::make_shared<FaultyFiles>();
  files->readError = EIO;
  put(progress);
  eng::PrefOptions o = keys();
  o.files = files;
  {
    eng::PrefStore p(file(), o);
    EXPECT_TRUE(p.readOnly());
    EXPECT_FALSE(p.folderInUse());
    EXPECT_TRUE(logged("cannot read " + file()));
    p.SetInt("bgm", 1);
    p.Flush();
    EXPECT_EQ(readAll(file()), progress);
    EXPECT_TRUE(asides().empty());
    // Readable again: its values, with this run's change on top, are saved from then on.
    files->readError = 0;
    p.SetInt("snd", 1);
    p.Flush();
    EXPECT_FALSE(p.readOnly());
    EXPECT_EQ(json::parse(readAll(file())),
              json::parse("{\"star\":900,\"clearLevel\":\"1,1,\",\"bgm\":1,\"snd\":1}"));
  }

  // What stands at the name is no file: a folder, a pipe (which must not hang the start).
  for (const char* kind : {"folder", "pipe"}) {
    SCOPED_TRACE(kind);
    fs::remove(file());
    if (std::string(kind) == "folder")
      fs::create_directory(file());
    else
      ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
    fs::file_type before = fs::symlink_status(file()).type();
    {
      eng::PrefStore q(file(), keys());
      EXPECT_TRUE(q.readOnly());
      EXPECT_FALSE(q.folderInUse());
      q.SetInt("star", 5);
      q.Flush();
    }
    EXPECT_EQ(fs::symlink_status(file()).type(), before);
    fs::remove_all(file());
  }
}

TEST_F(PrefTest, AFailedWriteIsKeptAndWrittenOnceThereIsSpace) {
  auto files = std::make_shared<FaultyFiles>();
  eng::PrefOptions o = keys();
  o.files = files;
  w.prefs = std::make_unique<eng::PrefStore>(file(), o);
  eng::PrefStore& p = *w.prefs;
  p.SetInt("star", 10);
  p.Flush();
  // The three moments a kept change is written again: the next change, the pause notice, quit.
  for (const char* when : {"next change", "pause", "quit"}) {
    SCOPED_TRACE(when);
    files->writeError = ENOSPC;
    p.SetInt("star", p.GetInt("star") + 1);
    p.Flush();
    EXPECT_FALSE(p.lastWriteOk());
    EXPECT_TRUE(logged("could not write"));
    EXPECT_EQ(json::parse(readAll(file()))["star"], p.GetInt("star") - 1);
    files->writeError = 0;
    if (std::string(when) == "next change")
      p.SetInt("bgm", 1 - p.GetInt("bgm"));
    else if (std::string(when) == "pause")
      w.notifyPause(true);
    else
      w.notifyQuit();
    p.Flush();
    EXPECT_TRUE(p.lastWriteOk());
    EXPECT_TRUE(logged("written again"));
    EXPECT_EQ(json::parse(readAll(file())), p.toJson());
  }
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file is left";
}

TEST_F(PrefTest, TheFileReachesTheDiskBeforeItTakesTheName) {
  auto files = std::make_shared<FaultyFiles>();
  eng::PrefOptions o = keys();
  o.files = files;
  eng::PrefStore p(file(), o);
  p.SetInt("star", 3);
  p.Flush();
  std::string tmp = fs::path(eng::PrefWriter::tempName(file(), 0)).filename().string();
  EXPECT_EQ(files->calls, (std::vector<std::string>{"sync " + tmp, "rename " + tmp + " prefs.json"}));
}

TEST_F(PrefTest, LinksPlantedAtTheTemporaryNamesAreNeverWrittenThrough) {
  fs::path victim = dir / "victim";
  { std::ofstream(victim) << "precious"; }
  // Left from before the start: removed (the link, not what it points at).
  fs::create_symlink(victim, file() + ".tmp");
  fs::create_symlink(victim, file() + ".tmp-1-1");
  eng::PrefStore p(file(), keys());
  EXPECT_FALSE(fs::exists(fs::symlink_status(file() + ".tmp")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(file() + ".tmp-1-1")));
  // Planted at the next names while the game runs: skipped.
  for (int i = 0; i < 4; ++i) fs::create_symlink(victim, eng::PrefWriter::tempName(file(), i));
  p.SetInt("star", 8);
  p.Flush();
  EXPECT_TRUE(p.lastWriteOk());
  EXPECT_EQ(readAll(victim), "precious");
  EXPECT_EQ(json::parse(readAll(file()))["star"], 8);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
}

TEST_F(PrefTest, ASecondGameOnTheFolderReadsButNeverWrites) {
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The first game, writing as fast as it can until told to stop.
    eng::PrefStore p(file(), keys());
    p.SetInt("star", 1);
    p.Flush();
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    fcntl(stop[0], F_SETFL, O_NONBLOCK);
    for (int n = 2; read(stop[0], &c, 1) != 1; ++n) {
      p.SetInt("star", n);
      p.SetString("clearLevel", std::string(static_cast<size_t>(n % 500), '1'));
    }
    p.Flush();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  {
    eng::PrefStore second(file(), keys());
    EXPECT_TRUE(second.folderInUse());
    EXPECT_EQ(second.folderHolder(), pid);
    EXPECT_TRUE(logged("process " + std::to_string(pid)));
    EXPECT_GE(second.GetInt("star"), 1) << "it sees the first game's progress";
    second.SetInt("star", -1);
    second.DeleteAll();
    for (int i = 0; i < 2000; ++i) {
      json j = json::parse(readAll(file()), nullptr, false);
      ASSERT_TRUE(j.is_object()) << "read " << i << " was torn";
      ASSERT_GE(j["star"].get<int>(), 1);
    }
  }
  ASSERT_EQ(write(stop[1], "x", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(json::parse(readAll(file()))["star"].get<int>(), 2);
  // The folder is free once the first game has gone.
  eng::PrefStore after(file(), keys());
  EXPECT_FALSE(after.readOnly());
}

TEST_F(PrefTest, KilledWriterNeverLosesAConfirmedValue) {
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      eng::PrefOptions o;
      o.durable = false;  // a kill, not a power cut: the page cache survives
      eng::PrefStore p(file(), o);
      int n = p.GetInt("counter");
      for (;;) {
        ++n;
        p.SetInt("counter", n);
        p.SetString("text", std::string(static_cast<size_t>(n % 97), 'x') + std::to_string(n));
        if (n % 3 == 0) {
          // Written values are confirmed; the ones between go with the writes that fold them in.
          p.Flush();
          if (write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
        }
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
    ASSERT_TRUE(asides().empty()) << "round " << round;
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
