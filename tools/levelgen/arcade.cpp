// The 30 arcade stages. Stage n plays text n up to 30; from stage 31 on the texts 20 .. 29 come
// round again at 0.09, then 0.08 and 0.07 seconds a row for ever, so those ten are built to stay
// playable at that speed (low layouts, rising rows and added cells no more often than every 7
// locks), while stage 30, played once, is the hardest of all.
#include "tools/levelgen/design.h"
#include "tools/levelgen/motifs.h"
#include "tools/levelgen/rng.h"

namespace levelgen {

namespace {

struct Stage {
  int rows, speed, lineUp, makeBlock;
  const char* motif;
  int height;
  int gapWidth;
  const char* palette;
  int a, b, c;
};

// rows to clear, start speed, a rising row every L locks, an added cell every B locks, layout
const Stage kStageTable[kStages] = {
    {5, 0, 0, 0, "stairs", 2, 3, "sunrise", 6, 4, 3},
    {6, 6, 0, 0, "pyramid", 3, 3, "ocean", 5, 7, 2},
    {6, 12, 0, 0, "valley", 3, 3, "candy", 1, 4, 7},
    {7, 17, 0, 0, "skyline", 3, 3, "forest", 2, 6, 4},
    {7, 21, 15, 0, "dig", 2, 3, "ember", 3, 6, 1},
    {8, 25, 14, 0, "waves", 3, 3, "glacier", 7, 5, 1},
    {8, 29, 13, 0, "bricks", 3, 2, "meadow", 2, 4, 7},
    {9, 32, 12, 15, "twin peaks", 3, 2, "dusk", 1, 5, 3},
    {9, 35, 12, 14, "well", 4, 2, "sunrise", 6, 4, 3},
    {10, 38, 11, 13, "pillars", 4, 2, "ocean", 5, 7, 2},
    {10, 41, 11, 12, "heart", 8, 2, "candy", 1, 4, 7},
    {10, 44, 10, 12, "dig", 3, 2, "forest", 2, 6, 4},
    {11, 46, 10, 11, "skyline", 4, 2, "ember", 3, 6, 1},
    {11, 48, 10, 11, "star", 7, 2, "glacier", 7, 5, 1},
    {12, 50, 9, 10, "pyramid", 4, 2, "meadow", 2, 4, 7},
    {12, 52, 9, 10, "bricks", 4, 2, "dusk", 1, 5, 3},
    {12, 54, 9, 9, "valley", 4, 2, "sunrise", 6, 4, 3},
    {13, 56, 8, 9, "smile", 8, 2, "ocean", 5, 7, 2},
    {13, 58, 8, 9, "dig", 4, 2, "candy", 1, 4, 7},
    {12, 60, 9, 9, "well", 4, 2, "forest", 2, 6, 4},
    {12, 62, 10, 10, "stairs", 3, 3, "ember", 3, 6, 1},
    {12, 64, 10, 9, "waves", 3, 3, "glacier", 7, 5, 1},
    {13, 66, 9, 9, "dig", 3, 2, "meadow", 2, 4, 7},
    {13, 68, 9, 9, "pillars", 3, 2, "dusk", 1, 5, 3},
    {14, 70, 9, 8, "pyramid", 4, 2, "sunrise", 6, 4, 3},
    {14, 72, 9, 8, "bricks", 3, 2, "ocean", 5, 7, 2},
    {15, 74, 8, 8, "skyline", 4, 2, "candy", 1, 4, 7},
    {15, 76, 8, 8, "twin peaks", 4, 2, "forest", 2, 6, 4},
    {16, 78, 8, 7, "valley", 4, 2, "ember", 3, 6, 1},
    {18, 82, 6, 6, "invader", 8, 1, "glacier", 7, 5, 1},
};

}  // namespace

std::vector<LevelSpec> designStages() {
  std::vector<LevelSpec> out;
  for (int n = 1; n <= kStages; ++n) {
    const Stage& st = kStageTable[n - 1];
    LevelSpec s;
    s.number = n;
    s.difficulty = n * 1000 / kStages;
    s.motif = st.motif;
    s.palette = st.palette;
    s.startSpeed = s.maxSpeed = st.speed;
    s.lineUp = st.lineUp;
    s.makeBlock = st.makeBlock;
    s.goal[0] = {2, st.rows};
    Rng rng(seedFor(n, 901));
    MotifParams p;
    p.rng = &rng;
    p.variant = rng.below(1000);
    p.height = st.height;
    p.gapWidth = st.gapWidth;
    p.shaft = n <= 12;
    Canvas k;
    motifByName(st.motif)->draw(k, p);
    k.openFullRows(rng.below(kCols));
    s.layout = paint(k, Palette{st.palette, st.a, st.b, st.c});
    out.push_back(s);
  }
  return out;
}

}  // namespace levelgen
