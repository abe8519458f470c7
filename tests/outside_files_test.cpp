// Files the game reads from outside (the settings file, text resources) may be anything a user or a
// script left at their path: a pipe, a folder, something huge. Each is refused at once, never waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/world.h"
#include "services/settings_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void plant(const std::string& kind, const std::string& path) {
  if (kind == "pipe") {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  } else if (kind == "folder") {
    fs::create_directory(path);
  } else {  // larger than any cap: 1 MiB of a valid JSON string and then some
    std::ofstream out(path, std::ios::binary);
    out << '"' << std::string((1 << 20) + 16, 'a') << '"';
  }
}

TEST(OutsideFiles, APipeAFolderOrAHugeFileIsRefusedNotWaitedOn) {
  for (const char* kind : {"pipe", "folder", "huge"}) {
    SCOPED_TRACE(kind);
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/config.json";
    plant(kind, path);
    EXPECT_TRUE(readSettingsFile(path, "test").is_null());

    eng::World w;
    w.assetsDir = dir.path();
    w.resourceFiles["map/LEVEL/1"] = path;
    EXPECT_FALSE(w.LoadText("map/LEVEL/1").has_value());
    EXPECT_FALSE(w.LoadText("config.json").has_value());
  }
}

TEST(OutsideFiles, ASettingsFileWithANulIsNotValidJson) {
  // The JSON reader stops at a NUL: what comes before it must not pass for the whole file.
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/config.json";
  std::ofstream(path, std::ios::binary) << std::string("{\"keys\":{}}\0{\"x\":1}", 20);
  EXPECT_TRUE(readSettingsFile(path, "test").is_null());
}

TEST(OutsideFiles, AnOrdinaryFileIsReadWhole) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() + "/7.txt") << "{\"startSpeed\":10}\n";
  std::ofstream(dir.path() + "/config.json") << "{\"keys\":{}}";
  eng::World w;
  w.assetsDir = dir.path();
  EXPECT_EQ(w.LoadText("7"), std::optional<std::string>("{\"startSpeed\":10}\n"));
  EXPECT_TRUE(readSettingsFile(dir.path() + "/config.json", "test").is_object());
  EXPECT_FALSE(w.LoadText("8").has_value());
}

}  // namespace
