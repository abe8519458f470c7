// levelgen: writes the level pack from its design.
//   levelgen [ASSETS_DIR]          writes ASSETS_DIR/map/LEVEL/*.txt and map/Arcade/*.txt
//   levelgen --check ASSETS_DIR    exits 1 and names the files that differ from the design
//   levelgen --table               prints one line per level: number, curve, motif, goals, speeds,
//                                  events and the generator's measured effort (E)
//   levelgen --show N [M]          draws the layouts of levels N .. M (letters: looks; lower case chained)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/levelgen/design.h"
#include "tools/levelgen/pack.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int write(const fs::path& root) {
  for (const char* dir : {"map/LEVEL", "map/Arcade"}) fs::create_directories(root / dir);
  for (auto& [name, text] : levelgen::packFiles()) {
    fs::path p = root / name;
    // Only changed files are written, so an unchanged pack leaves the tree alone.
    if (readFile(p) == text) continue;
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << "levelgen: cannot write " << p << "\n";
      return 1;
    }
  }
  return 0;
}

int check(const fs::path& root) {
  int bad = 0;
  for (auto& [name, text] : levelgen::packFiles())
    if (readFile(root / name) != text) {
      std::cerr << "levelgen: " << (root / name).string() << " differs from the design\n";
      ++bad;
    }
  return bad ? 1 : 0;
}

int table() {
  for (const levelgen::LevelSpec& s : levelgen::designLevels()) {
    std::printf("%4d %4d %-12s %-8s %2d_%-5d %2d_%-5d S%-3d M%-3d N%-3d U%-2d L%-3d B%-3d E%-4d %s\n",
                s.number, s.difficulty, s.motif.c_str(), s.palette.c_str(), s.goal[0].type, s.goal[0].count,
                s.goal[1].type, s.goal[1].count, s.startSpeed, s.maxSpeed, s.increaseSpeed, s.upSpeed,
                s.lineUp, s.makeBlock, s.effort, s.note.c_str());
  }
  return 0;
}

int show(int from, int to) {
  auto levels = levelgen::designLevels();
  for (const levelgen::LevelSpec& s : levels) {
    if (s.number < from || s.number > to) continue;
    std::printf("level %d  (%d, %s, %s)  goals %d_%d %d_%d  %s\n", s.number, s.difficulty, s.motif.c_str(),
                s.palette.c_str(), s.goal[0].type, s.goal[0].count, s.goal[1].type, s.goal[1].count,
                s.note.c_str());
    for (int r = levelgen::kRows - 1; r >= 0; --r) {
      std::string line;
      bool any = false;
      for (int c = 0; c < levelgen::kCols; ++c) {
        int v = s.layout.code[r][c];
        any = any || v;
        // Looks 1..9 as digits; a chained cell shows its look as a letter (a = 1 .. i = 9), upper
        // case for two chains.
        char ch = '.';
        if (v)
          ch = v % 10 == 0 ? static_cast<char>('0' + v / 10)
                           : static_cast<char>((v % 10 == 2 ? 'A' : 'a') + v / 10 - 1);
        line += ch;
      }
      if (any || r < 1) std::printf("  %s\n", line.c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string a1 = argc > 1 ? argv[1] : "";
  if (a1 == "--table") return table();
  if (a1 == "--show" && argc > 2)
    return show(std::atoi(argv[2]), argc > 3 ? std::atoi(argv[3]) : std::atoi(argv[2]));
  if (a1 == "--check") return argc > 2 ? check(argv[2]) : 2;
  return write(argc > 1 ? fs::path(argv[1]) : fs::path(QUARROW_SOURCE_DIR) / "assets");
}
