#include "tools/levelgen/motifs.h"

#include <algorithm>
#include <cstdlib>

namespace levelgen {

namespace {

Role cycle3(int i) {
  static const Role r[] = {A, B, C};
  return r[((i % 3) + 3) % 3];
}

// --- open surfaces: every gap is open to the sky

void stairs(Canvas& k, const MotifParams& p) {
  // Steps one or two columns wide, rising from an open column to the full height at the far wall.
  int sw = (p.variant / 2) % 2 ? 2 : 1;
  for (int c = 0; c < kCols; ++c) {
    int s = c / sw, steps = (kCols - 1) / sw;
    int h = s * p.height / std::max(1, steps);
    for (int r = 0; r < h; ++r) k.set(r, c, r == h - 1 && h >= 3 ? C : (s % 2 ? A : B));
  }
  if (p.variant % 2) k.mirror();
}

void pyramid(Canvas& k, const MotifParams& p) {
  // Tiers of three colours; a steep one or one that climbs two columns a row.
  int centre = 5 + (p.variant % 3) - 1;
  bool wide = (p.variant / 3) % 2;
  for (int c = 0; c < kCols; ++c) {
    int d = std::abs(c - centre);
    int h = std::max(0, wide ? p.height - d / 2 : p.height - d);
    for (int r = 0; r < h; ++r) k.set(r, c, cycle3(r));
  }
  k.openFullRows(centre <= 5 ? 10 : 0);
}

void valley(Canvas& k, const MotifParams& p) {
  // A funnel: walls at full height, sloping down to an open middle column.
  int centre = 5 + (p.variant % 3) - 1;
  int reach = 3 + (p.variant / 3) % 3;  // columns from the middle to the full height
  for (int c = 0; c < kCols; ++c) {
    int d = std::abs(c - centre);
    int h = std::min(p.height, (d * p.height + reach - 1) / reach);
    for (int r = 0; r < h; ++r) k.set(r, c, r == h - 1 && h == p.height ? C : (d % 2 ? A : B));
  }
}

void skyline(Canvas& k, const MotifParams& p) {
  static const int widths[][6] = {
      {2, 1, 3, 1, 2, 2}, {3, 1, 2, 2, 1, 2}, {1, 2, 2, 1, 3, 2}, {2, 2, 1, 2, 1, 3}};
  static const int tall[][6] = {
      {10, 0, 7, 3, 9, 5}, {6, 0, 10, 4, 0, 8}, {4, 9, 0, 6, 10, 3}, {8, 5, 0, 10, 2, 7}};
  int v = p.variant % 4;
  int c = 0;
  for (int b = 0; b < 6 && c < kCols; ++b) {
    int h = tall[v][b] * p.height / 10;
    Role x = cycle3(b + p.variant / 4);
    for (int i = 0; i < widths[v][b] && c < kCols; ++i, ++c)
      for (int r = 0; r < h; ++r) {
        // Lit windows in the wide, tall buildings.
        bool window = p.gold && widths[v][b] >= 2 && h >= 4 && r % 2 == 1 && r < h - 1 && i == 0;
        k.set(r, c, window ? Gold : x);
      }
  }
}

void waves(Canvas& k, const MotifParams& p) {
  static const int wave[] = {0, 1, 2, 3, 3, 2, 1, 0, 1, 2, 3};
  int phase = p.variant % 11;
  int amp = std::max(1, p.height / 3);
  int lo = 100;
  int h[kCols];
  for (int c = 0; c < kCols; ++c) {
    h[c] = wave[(c + phase) % 11] * amp;
    lo = std::min(lo, h[c]);
  }
  for (int c = 0; c < kCols; ++c) {
    int hh = std::min(p.height, h[c] - lo + (p.height > 4 ? 1 : 0));
    for (int r = 0; r < hh; ++r) k.set(r, c, r == hh - 1 ? C : (r % 2 ? A : B));
  }
  k.openFullRows(phase);
}

void twinPeaks(Canvas& k, const MotifParams& p) {
  // Two hills, the second a row lower, with a saddle between them.
  int a = 2 + p.variant % 2, b = 8 - (p.variant / 2) % 2;
  for (int c = 0; c < kCols; ++c) {
    int ha = p.height - std::abs(c - a), hb = p.height - 1 - std::abs(c - b);
    int h = std::max({0, ha, hb});
    Role x = ha >= hb ? A : B;
    for (int r = 0; r < h; ++r) k.set(r, c, r == h - 1 ? C : x);
  }
  k.openFullRows(5);
}

// --- blocks with designed gaps

// The gap of row r (counted from the block's top row down) for a pattern.
int gapColumn(int pattern, int r, int width, Rng* rng, int prev) {
  int span = kCols - width + 1;  // possible starts
  switch (pattern % 6) {
    case 0:  // a diagonal
      return (r * 2) % span;
    case 1: {  // a zigzag from side to side
      int period = 2 * (span - 1);
      int t = (r * 3) % period;
      return t < span ? t : period - t;
    }
    case 2:  // the two sides in turn
      return r % 2 ? 0 : span - 1;
    case 3:  // from the centre outward, alternating sides
      return std::clamp(span / 2 + (r % 2 ? 1 : -1) * ((r + 1) / 2) * 2, 0, span - 1);
    case 4:  // a slow drift
      return std::clamp(span / 2 + (r / 2) * (r % 4 < 2 ? 1 : -1), 0, span - 1);
    default: {  // a wandering line, never far from the gap above
      int step = rng ? rng->range(-3, 3) : 2;
      if (step == 0) step = 2;
      int g = prev + step;
      if (g < 0 || g >= span) g = prev - step;
      return std::clamp(g, 0, span - 1);
    }
  }
}

// Cuts the gaps of rows 0..top-1: a gap of `width` cells per row, at the pattern's column moved
// to the nearest cells of the background role when `keep` cells must not be cut.
void carve(Canvas& k, int top, const MotifParams& p, int pattern, Role background, bool protect) {
  int width = std::clamp(p.gapWidth, 1, 4);
  int shaftAt = -1;
  if (p.shaft) {
    // The shaft goes down a column of the block that is background all the way, if there is one.
    int want = gapColumn(pattern, 0, width, nullptr, 0);
    for (int d = 0; d < kCols && shaftAt < 0; ++d)
      for (int s : {want - d, want + d}) {
        if (s < 0 || s + width > kCols || shaftAt >= 0) continue;
        bool ok = true;
        for (int r = 0; r < top && ok; ++r)
          for (int j = 0; j < width; ++j) ok = ok && (!protect || k.role[r][s + j] == background);
        if (ok) shaftAt = s;
      }
    if (shaftAt < 0) shaftAt = want;
  }
  int prev = (kCols - width) / 2;
  for (int i = 0; i < top; ++i) {
    int r = top - 1 - i;
    int g = shaftAt >= 0 ? shaftAt : gapColumn(pattern, i, width, p.rng, prev);
    if (protect && shaftAt < 0) {
      // Nearest start whose cells are all background.
      int best = -1;
      for (int d = 0; d < kCols && best < 0; ++d)
        for (int s : {g - d, g + d}) {
          if (s < 0 || s + width > kCols || best >= 0) continue;
          bool ok = true;
          for (int j = 0; j < width; ++j) ok = ok && k.role[r][s + j] == background;
          if (ok) best = s;
        }
      if (best >= 0) g = best;
    }
    prev = g;
    for (int j = 0; j < width; ++j) k.clear(r, g + j);
  }
}

Role blockColour(int scheme, int r, int c) {
  switch (scheme % 4) {
    case 0:
      return cycle3(r);  // layers
    case 1:
      return cycle3(c / 2);  // columns
    case 2:
      return ((r / 2) + (c / 2)) % 2 ? A : B;  // checks
    default:
      return cycle3((r + c) / 2);  // diagonals
  }
}

void dig(Canvas& k, const MotifParams& p) {
  int scheme = p.variant / 6;
  for (int r = 0; r < p.height; ++r)
    for (int c = 0; c < kCols; ++c) k.set(r, c, p.background == B ? blockColour(scheme, r, c) : p.background);
  carve(k, p.height, p, p.variant, p.background, false);
}

void bricks(Canvas& k, const MotifParams& p) {
  for (int r = 0; r < p.height; ++r) {
    int off = r % 2;
    for (int c = 0; c < kCols; ++c) {
      int brick = (c + off) / 2;
      k.set(r, c, (brick + r) % 2 ? A : (r % 3 == 2 ? C : B));
    }
    // One brick missing in each course, walking across the wall.
    int missing = ((r * 3 + p.variant) % 6) * 2 - off;
    for (int c = missing; c < missing + 2; ++c) k.clear(r, std::clamp(c, 0, kCols - 1));
  }
}

// --- pictures: a picture laid into a tiled block, with the gaps cut in the tiles around it

struct Picture {
  const char* name;
  std::vector<const char*> rows;  // top row first; x and y the picture's colours, * gold, . tile
};

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> p = {
      {"heart",
       {".xx...xx.", "xxxx.xxxx", "xx*xxxxxx", "xxxxxxxxx", ".xxxxxxx.", "..xxxxx..", "...xxx...",
        "....x...."}},
      {"star", {"....*....", "...*x*...", "xxxx*xxxx", ".xxx*xxx.", "..xxxxx..", ".xxx.xxx.", ".xx...xx."}},
      {"smile",
       {"..xxxxx..", ".xxxxxxx.", "xx*xxx*xx", "xxxxxxxxx", "xyxxxxxyx", "xxyyyyyxx", ".xxxxxxx.",
        "..xxxxx.."}},
      {"invader",
       {"..x.....x..", "...x...x...", "..xxxxxxx..", ".xx*xxx*xx.", "xxxxxxxxxxx", "x.xxxxxxx.x",
        "x.x.....x.x", "...xx.xx..."}},
      {"arrow",
       {"....x....", "...xxx...", "..xxxxx..", ".xxx*xxx.", "xxxxxxxxx", "...yyy...", "...yyy...",
        "...yyy..."}},
      {"diamond",
       {"....x....", "...xyx...", "..xy*yx..", ".xy***yx.", "..xy*yx..", "...xyx...", "....x...."}},
      {"mushroom",
       {"..xxxxx..", ".xx*xx*x.", "xxxxxxxxx", "x*xxx*xxx", "...yyy...", "...yyy...", "..yyyyy.."}},
      {"ghost",
       {"...xxx...", ".xxxxxxx.", "xxxxxxxxx", "xx..x..xx", "xx*.x*.xx", "xxxxxxxxx", "xxxxxxxxx",
        "x.xx.xx.x"}},
      {"crown", {"x...x...x", "xx.xxx.xx", "xxxxxxxxx", "x*xx*xx*x", "xxxxxxxxx", "yyyyyyyyy"}},
      {"cross", {"...xxx...", "...x*x...", "xxxx*xxxx", "x*******x", "xxxx*xxxx", "...x*x...", "...xxx..."}},
      {"tree",
       {"....x....", "...xxx...", "..xxxxx..", ".xxx*xxx.", "xxxxxxxxx", "....y....", "....y....",
        "...yyy..."}},
      {"house",
       {"....x....", "...xxx...", "..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", ".yy*y*yy.", ".yy.y.yy.",
        ".yy.yyyy."}},
      {"fish", {"..xxxx..x", ".xxxxxxxx", "x*xxxxx.x", ".xxxxxxxx", "..xxxx..x"}},
      {"trophy",
       {"x*******x", "x*******x", ".x*****x.", "..x***x..", "...x*x...", "....x....", "...yyy...",
        "..yyyyy.."}},
      {"moon", {"...xxx...", ".xxx.....", "xxx......", "xx*......", "xxx......", ".xxx.....", "...xxx..."}},
      {"key", {".xxx.....", "x*.*x....", "xx.xxxxxx", "x*.*x.x.x", ".xxx..x.x"}},
      {"cat", {"x.......x", "xx.....xx", "xxxxxxxxx", "xx*xxx*xx", "xxxxyxxxx", "xyxxxxxyx", ".xxxxxxx."}},
      {"rocket", {"...x...", "..xxx..", "..x*x..", "..xxx..", "..x*x..", ".xxxxx.", "xx.y.xx", "x..y..x"}},
      {"anchor",
       {"....x....", "...x*x...", "....x....", "xxxxxxxxx", "....x....", "x...x...x", "xx..x..xx",
        ".xxxxxxx."}},
      {"bell",
       {"....*....", "...xxx...", "..xxxxx..", "..xxxxx..", ".xxxxxxx.", ".xxxxxxx.", "xxxxxxxxx",
        "....y...."}},
      {"flower", {"..x...x..", ".xxx.xxx.", "..xx*xx..", ".xxx.xxx.", "..x.y.x..", "....y....", "..yyyyy.."}},
      {"bird", {"...xx......", "..x*xx.....", ".xxxxxxxxxx", "xxxxxxxxxx.", "..xxxxxxx..", "....y.y...."}},
      {"note", {"..xxxxx", "..x...x", "..x...x", ".xx..xx", "x*x.x*x", ".x...x."}},
      {"lantern", {"..yyy..", ".xxxxx.", "xx*x*xx", "xxxxxxx", "xx*x*xx", ".xxxxx.", "..yyy.."}},
      {"castle", {"x.x.x.x.x.x", "xxxxxxxxxxx", ".xx*xxx*xx.", ".xxxxxxxxx.", ".xxxx.xxxx.", ".xxx...xxx."}},
      {"bolt", {"....xxx", "...xxx.", "..xxx..", ".xxxxxx", "...xxx.", "..xxx..", ".xx*...", "xx....."}},
  };
  return p;
}

Role pixelRole(char ch, const MotifParams& p) {
  switch (ch) {
    case 'x':
      return A;
    case 'y':
      return C;
    case '*':
      return p.gold ? Gold : C;
    default:
      return p.background;
  }
}

// Lays the picture on rows base .. base+height-1 of a block of `top` rows, centred and shifted
// by the variant; returns the block's height.
// Lays the picture on rows base .. base+height-1 of a block of `top` rows. In shaft mode it
// stands against one wall so that the shaft can run down the free columns beside it.
int layPicture(Canvas& k, const Picture& pic, const MotifParams& p, int base, int top) {
  int ph = static_cast<int>(pic.rows.size());
  int pw = static_cast<int>(std::string(pic.rows[0]).size());
  int room = kCols - pw;
  int left = room / 2 + (room > 0 ? (p.variant % (room + 1)) - room / 2 : 0);
  if (p.shaft) left = p.variant % 2 ? 0 : room;
  for (int r = 0; r < top; ++r)
    for (int c = 0; c < kCols; ++c) k.set(r, c, p.background);
  for (int i = 0; i < ph; ++i) {
    int r = base + ph - 1 - i;
    for (int j = 0; j < pw; ++j) k.set(r, left + j, pixelRole(pic.rows[i][j], p));
  }
  return left;
}

void drawPicture(Canvas& k, const MotifParams& p, const Picture& pic) {
  int ph = static_cast<int>(pic.rows.size());
  int pw = static_cast<int>(std::string(pic.rows[0]).size());
  int base = std::clamp(p.height - ph, 0, 2);
  int top = base + ph;
  int left = layPicture(k, pic, p, base, top);
  MotifParams q = p;
  if (p.shaft && pw < kCols) {
    // The shaft down the free side, as wide as the room there allows.
    int room = kCols - pw;
    int width = std::min(std::max(1, p.gapWidth), room);
    int at = left == 0 ? kCols - width : 0;
    for (int r = 0; r < top; ++r)
      for (int j = 0; j < width; ++j) k.clear(r, at + j);
    return;
  }
  q.shaft = false;
  carve(k, top, q, p.variant / 3, p.background, true);
}

template <int I>
void picture(Canvas& k, const MotifParams& p) {
  drawPicture(k, p, pictures()[I]);
}

// --- structures

void well(Canvas& k, const MotifParams& p) {
  int shaft = std::array<int, 6>{10, 0, 8, 2, 5, 9}[p.variant % 6];
  for (int r = 0; r < p.height; ++r)
    for (int c = 0; c < kCols; ++c)
      if (c != shaft) k.set(r, c, blockColour(p.variant / 6 + 1, r, c));
  // A ragged top, lower toward the shaft.
  for (int c = 0; c < kCols; ++c) {
    int d = std::abs(c - shaft);
    if (d >= 1 && d <= 2 && p.height > 2) k.clear(p.height - 1, c);
  }
}

void pillars(Canvas& k, const MotifParams& p) {
  static const char* layout[] = {"x..xx..xx..", "xx..xx..xx.", ".xx..xx..xx", "x..x..x..x."};
  const char* l = layout[p.variant % 4];
  for (int c = 0; c < kCols; ++c) {
    if (l[c] != 'x') continue;
    int h = p.height - (c * 7 + p.variant) % 3;
    for (int r = 0; r < h; ++r) k.set(r, c, r == h - 1 ? C : ((c / 3) % 2 ? A : B));
  }
}

void basin(Canvas& k, const MotifParams& p) {
  int floor = 1 + p.variant % 2;
  for (int r = 0; r < p.height; ++r)
    for (int c : {0, 1, 9, 10}) k.set(r, c, r == p.height - 1 ? C : A);
  for (int r = 0; r < floor; ++r)
    for (int c = 2; c <= 8; ++c) k.set(r, c, B);
  for (int r = 0; r < floor; ++r) {
    int g = 3 + ((r + p.variant) * 3) % 5;
    k.clear(r, g);
    k.clear(r, g + 1);
  }
}

void arch(Canvas& k, const MotifParams& p) {
  // Two piers and a curved span between them, open ground under the span and a keystone gap.
  int w = 2 + p.variant % 2;
  int top = std::max(3, p.height);
  for (int r = 0; r < top; ++r)
    for (int c = 0; c < w; ++c) {
      k.set(r, c, A);
      k.set(r, kCols - 1 - c, A);
    }
  for (int c = w; c < kCols - w; ++c) {
    int d = std::min(c - w, kCols - 1 - w - c);
    int under = std::max(0, top - 2 - (d >= 2 ? 1 : 0));
    for (int r = under; r < top; ++r) k.set(r, c, r == top - 1 ? C : B);
  }
  k.clear(top - 1, 5);
  k.clear(top - 2, 5);
}

void shelves(Canvas& k, const MotifParams& p) {
  // A slab on two legs, with open ground beneath it and a gap in the slab.
  int legH = std::max(1, p.height - 2);
  int l = 1 + p.variant % 2, rr = 9 - (p.variant / 2) % 2;
  for (int r = 0; r < legH; ++r) {
    k.set(r, l, A);
    k.set(r, rr, A);
  }
  for (int r = legH; r < legH + 2; ++r)
    for (int c = l; c <= rr; ++c) k.set(r, c, r == legH ? B : C);
  int g = 4 + p.variant % 3;
  k.clear(legH, g);
  k.clear(legH + 1, g);
  k.clear(legH + 1, g + 1);
}

}  // namespace

void drawNumber(Canvas& k, int number, const MotifParams& p) {
  static const char* digits[10][5] = {
      {"xxx", "x.x", "x.x", "x.x", "xxx"}, {".x.", "xx.", ".x.", ".x.", "xxx"},
      {"xxx", "..x", "xxx", "x..", "xxx"}, {"xxx", "..x", "xxx", "..x", "xxx"},
      {"x.x", "x.x", "xxx", "..x", "..x"}, {"xxx", "x..", "xxx", "..x", "xxx"},
      {"xxx", "x..", "xxx", "x.x", "xxx"}, {"xxx", "..x", "..x", ".x.", ".x."},
      {"xxx", "x.x", "xxx", "x.x", "xxx"}, {"xxx", "x.x", "xxx", "..x", "xxx"}};
  std::string s = std::to_string(number);
  int width = 4 * static_cast<int>(s.size()) - 1;
  int left = (kCols - width) / 2;
  int top = 7;
  for (int r = 0; r < top; ++r)
    for (int c = 0; c < kCols; ++c) k.set(r, c, p.background);
  for (size_t d = 0; d < s.size(); ++d)
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 3; ++j)
        if (digits[s[d] - '0'][i][j] == 'x') k.set(5 - i, left + static_cast<int>(d) * 4 + j, Gold);
  carve(k, top, p, p.variant, p.background, true);
}

const std::vector<Motif>& motifs() {
  static const std::vector<Motif> m = {
      {"stairs", Family::Surface, 1, stairs},
      {"pyramid", Family::Surface, 1, pyramid},
      {"valley", Family::Surface, 2, valley},
      {"skyline", Family::Surface, 4, skyline},
      {"waves", Family::Surface, 7, waves},
      {"twin peaks", Family::Surface, 9, twinPeaks},
      {"dig", Family::Dig, 8, dig},
      {"bricks", Family::Dig, 14, bricks},
      {"heart", Family::Picture, 11, picture<0>},
      {"star", Family::Picture, 18, picture<1>},
      {"smile", Family::Picture, 23, picture<2>},
      {"invader", Family::Picture, 33, picture<3>},
      {"arrow", Family::Picture, 27, picture<4>},
      {"diamond", Family::Picture, 38, picture<5>},
      {"mushroom", Family::Picture, 44, picture<6>},
      {"ghost", Family::Picture, 57, picture<7>},
      {"crown", Family::Picture, 64, picture<8>},
      {"cross", Family::Picture, 72, picture<9>},
      {"tree", Family::Picture, 84, picture<10>},
      {"house", Family::Picture, 93, picture<11>},
      {"fish", Family::Picture, 105, picture<12>},
      {"trophy", Family::Picture, 120, picture<13>},
      {"moon", Family::Picture, 135, picture<14>},
      {"key", Family::Picture, 150, picture<15>},
      {"well", Family::Structure, 12, well},
      {"pillars", Family::Structure, 16, pillars},
      {"basin", Family::Structure, 21, basin},
      {"shelves", Family::Structure, 160, shelves},
      // Something new for every stretch of the long climb.
      {"cat", Family::Picture, 251, picture<16>},
      {"rocket", Family::Picture, 351, picture<17>},
      {"anchor", Family::Picture, 451, picture<18>},
      {"arch", Family::Structure, 551, arch},
      {"bell", Family::Picture, 651, picture<19>},
      {"flower", Family::Picture, 751, picture<20>},
      {"bird", Family::Picture, 851, picture<21>},
      {"note", Family::Picture, 951, picture<22>},
      {"lantern", Family::Picture, 1151, picture<23>},
      {"castle", Family::Picture, 1251, picture<24>},
      {"bolt", Family::Picture, 1351, picture<25>},
  };
  return m;
}

const Motif* motifByName(const std::string& name) {
  for (const Motif& m : motifs())
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace levelgen
